#pragma once
// When the keeper starts the watcher again after an abnormal end: about a second after the
// first, then twice as long after each one that follows quickly, up to five minutes; a run that
// lasted ten minutes counts as healthy and the delay starts again from one second.

#include <chrono>

namespace keeper {

using Milliseconds = std::chrono::milliseconds;

inline constexpr Milliseconds kFirstRestartDelay{1000};
inline constexpr Milliseconds kLongestRestartDelay{5 * 60 * 1000};
inline constexpr Milliseconds kHealthyRunTime{10 * 60 * 1000};

class RestartPolicy {
  public:
    // The delay before the next start, after a run of `runTime` that ended abnormally (a start
    // that failed is a run of no time).
    Milliseconds delayAfter(Milliseconds runTime);

  private:
    Milliseconds next_ = kFirstRestartDelay;
};

}  // namespace keeper
