#pragma once
// A deadline for the work in progress: armed at the start of a tick, disarmed at its end. When
// the limit passes while it is armed, `onOverrun` runs on another thread; it is expected to end
// the process. Nothing runs between ticks: POSIX uses a one-shot timer of the system
// (timer_create, its notification on a thread of its own), Win32 one thread that waits on an
// event, with a time-out only while armed.

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

class TickWatchdog {
  public:
    explicit TickWatchdog(std::function<void()> onOverrun);
    ~TickWatchdog();
    TickWatchdog(const TickWatchdog&) = delete;
    TickWatchdog& operator=(const TickWatchdog&) = delete;

    // Starts the countdown; raises Failure when the system refuses the timer.
    void arm(std::chrono::milliseconds limit);
    void disarm();

    struct State;

  private:
    std::unique_ptr<State> state_;
};

}  // namespace platform
