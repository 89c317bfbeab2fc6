#pragma once
// The monotonic clock the POSIX message queue waits on. Tests install a clock that jumps to
// each deadline instead of sleeping.

#include <cstdint>
#include <limits>

namespace platform::posix {

inline constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() = 0;
    // Returns at `deadlineMs` at the latest, earlier when `fd` (if not -1) becomes readable.
    virtual void waitUntil(std::int64_t deadlineMs, int fd) = 0;
};

Clock& clock();
// Installs a clock for the process; nullptr restores the real one. Not owned.
void installClock(Clock* replacement);

}  // namespace platform::posix
