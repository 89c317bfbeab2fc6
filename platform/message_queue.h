#pragma once
// The calling thread's message queue: quit requests, window-system events and timer expiries.

#include <cstdint>

namespace platform {

struct Message {
    enum class Kind { Quit, Timer, Window, Other };
    Kind kind = Kind::Other;
    std::intptr_t wParam = 0;   // the quit code, or the timer id
    std::uintptr_t native = 0;  // backend data for dispatching
};

// Posts a quit request; the message loop ends when it takes it.
void postQuitMessage(int exitCode);

// Takes the next waiting message without blocking; false when none is waiting.
bool peekMessage(Message& message);

// Translates and dispatches a message taken by peekMessage (timer callbacks, window events).
void dispatchMessage(const Message& message);

// Blocks until a message is waiting and takes it.
Message waitMessage();

}  // namespace platform
