#pragma once
// Window timers: after every `intervalMs` the message queue yields a timer message that,
// when dispatched, calls the callback. Expiries that pass while nobody takes messages are not
// queued up: at most one timer message per timer waits at a time.

#include <cstdint>

namespace platform {

using TimerCallback = void (*)(void* context);
using TimerId = std::uintptr_t;

// Starts a new timer with a full interval; 0 when the platform refuses one.
TimerId setTimer(std::uint32_t intervalMs, TimerCallback callback, void* context);

// Stops a timer and discards its pending expiry. Unknown ids are ignored.
void killTimer(TimerId id);

}  // namespace platform
