#pragma once
// The application object: the thread's message loop and the process-wide exception reporting.

#include <exception>
#include <functional>

namespace watcher {

class Application {
  public:
    // Handles messages until a quit request has been taken.
    void run();

    // Handles every waiting message until the queue is empty; a quit request met there marks
    // the application as ending.
    void processMessages();

    bool terminated() const { return terminated_; }

    // Runs a handler the way the window procedure does: a failure that escapes it goes to the
    // crash reporter and control comes back here.
    static void runHandler(const std::function<void()>& handler);

  private:
    void handleMessageOrWait();
    bool terminated_ = false;
};

}  // namespace watcher
