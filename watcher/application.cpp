/*
 * Runs the thread's message loop: run waits for each message and processMessages drains the queue
 * without waiting, both through handle, which sets terminated_ on a quit request so run's loop
 * stops after it.
 */
#include "watcher/application.h"

#include "platform/crash_reporter.h"
#include "platform/failure.h"
#include "platform/message_queue.h"

namespace watcher {

void Application::run() {
    while (!terminated_) {
        handle(platform::waitMessage());
    }
}

void Application::processMessages() {
    platform::Message message;
    while (platform::peekMessage(message)) {
        handle(message);
    }
}

void Application::handle(const platform::Message& message) {
    if (message.kind == platform::Message::Kind::Quit) {
        terminated_ = true;
    } else {
        platform::dispatchMessage(message);
    }
}

void Application::runHandler(const std::function<void()>& handler) {
    // Catching every exception keeps a handler's failure from passing upward; after the report the
    // call returns normally.
    try {
        handler();
    } catch (const std::exception& failure) {
        platform::reportCrash(platform::failureMessage(failure));
    } catch (...) {
        platform::reportCrash("unknown failure");
    }
}

}  // namespace watcher
