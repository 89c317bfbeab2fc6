#pragma once
// The application object: the thread's message loop and the process-wide exception reporting.

#include <exception>
#include <functional>

#include "platform/message_queue.h"

namespace watcher {

class Application {
  public:
    // Handles messages until a quit request has been taken.
    void run();

    // Handles every waiting message until the queue is empty; a quit request met there marks
    // the application as ending.
    void processMessages();

    // Runs a handler the way the window procedure does: a failure that escapes it goes to the
    // crash reporter and control comes back here.
    static void runHandler(const std::function<void()>& handler);

  private:
    // A quit request marks the application as ending; any other message goes to its window.
    void handle(const platform::Message& message);

    bool terminated_ = false;
};

}  // namespace watcher
