#pragma once
// The monotonic clock the POSIX message queue waits on, and the wall clock that names the step
// logs. Tests install a clock that jumps to each deadline instead of sleeping.

#include <cstdint>
#include <limits>

#include "platform/local_time.h"

namespace platform::posix {

inline constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() = 0;
    // Returns at `deadlineMs` at the latest, earlier when `fd` (if not -1) becomes readable.
    virtual void waitUntil(std::int64_t deadlineMs, int fd) = 0;
    // The machine's local time; a test clock may let the time of day follow its own time.
    virtual LocalTime localTime();
};

Clock& clock();
// Installs a clock for the process; nullptr restores the real one. Not owned.
void installClock(Clock* replacement);

}  // namespace platform::posix
