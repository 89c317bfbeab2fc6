// The tick watchdog on POSIX: a one-shot CLOCK_MONOTONIC timer whose expiry runs the overrun
// handler on a thread the C library starts for it. Arming and disarming are one system call
// each; between ticks no thread wakes.

#include "platform/tick_watchdog.h"

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"

namespace platform {

struct TickWatchdog::State {
    std::function<void()> onOverrun;
    timer_t timer{};
    bool created = false;
};

namespace {

void onExpiry(sigval value) {
    static_cast<TickWatchdog::State*>(value.sival_ptr)->onOverrun();
}

void setTimer(timer_t timer, std::chrono::milliseconds delay) {
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(delay.count() / 1000);
    when.it_value.tv_nsec = static_cast<long>(delay.count() % 1000) * 1'000'000L;
    if (::timer_settime(timer, 0, &when, nullptr) != 0) {
        throw Failure("cannot set the tick watchdog: " + systemErrorText(errno));
    }
}

}  // namespace

TickWatchdog::TickWatchdog(std::function<void()> onOverrun) : state_(std::make_unique<State>()) {
    state_->onOverrun = std::move(onOverrun);
}

TickWatchdog::~TickWatchdog() {
    if (state_->created) {
        ::timer_delete(state_->timer);
    }
}

void TickWatchdog::arm(std::chrono::milliseconds limit) {
    if (!state_->created) {
        sigevent notification{};
        notification.sigev_notify = SIGEV_THREAD;
        notification.sigev_notify_function = onExpiry;
        notification.sigev_value.sival_ptr = state_.get();
        if (::timer_create(CLOCK_MONOTONIC, &notification, &state_->timer) != 0) {
            throw Failure("cannot create the tick watchdog: " + systemErrorText(errno));
        }
        state_->created = true;
    }
    // A zero delay would disarm the timer.
    setTimer(state_->timer, std::max(limit, std::chrono::milliseconds(1)));
}

void TickWatchdog::disarm() {
    if (state_->created) {
        // Setting a valid timer to zero cannot fail.
        const itimerspec never{};
        ::timer_settime(state_->timer, 0, &never, nullptr);
    }
}

}  // namespace platform
