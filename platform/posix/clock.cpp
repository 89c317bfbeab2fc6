/*
 * Provides the process's clock: a monotonic millisecond count, and a wait that ends at a deadline
 * or earlier when a descriptor becomes readable. The wait is built on poll, with its timeout taken
 * from the deadline. A replaceable pointer starts at the built-in real clock; clock() reads that
 * pointer and installClock swaps it.
 */
#include "platform/posix/clock.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

namespace platform::posix {
namespace {

class RealClock final : public Clock {
  public:
    std::int64_t nowMs() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Seconds and nanoseconds fold into whole milliseconds, with the sub-millisecond part
        // dropped; for example 3 s and 250000000 ns give 3250.
        return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }

    void waitUntil(std::int64_t deadlineMs, int fd) override {
        const int timeout = timeoutUntil(deadlineMs);
        pollfd watched{fd, POLLIN, 0};
        // With fd -1 poll ignores the entry and only sleeps.
        while (poll(&watched, 1, timeout) < 0 && errno == EINTR) {
        }
    }

  private:
    int timeoutUntil(std::int64_t deadlineMs) {
        // poll treats a negative timeout as no limit, so the wait ends only when the descriptor
        // becomes readable.
        if (deadlineMs == kNoDeadline) {
            return -1;
        }
        // A past deadline gives 0 and then 1. The one-day cap keeps the value inside int; for
        // example 90000000 ms left becomes 86400000, and the caller has to wait again.
        const std::int64_t left = std::max<std::int64_t>(0, deadlineMs - nowMs());
        // Rounded up so a wake-up never comes before the deadline.
        return static_cast<int>(std::min<std::int64_t>(left + 1, 24 * 3600 * 1000));
    }
};

RealClock realClock;
// Starting at the real clock lets clock() work before any installClock call.
Clock* current = &realClock;

}  // namespace

LocalTime Clock::localTime() {
    const time_t now = ::time(nullptr);
    tm local{};
    ::localtime_r(&now, &local);
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour,        local.tm_min,     local.tm_sec};
}

Clock& clock() {
    return *current;
}

void installClock(Clock* replacement) {
    current = replacement != nullptr ? replacement : &realClock;
}

}  // namespace platform::posix
