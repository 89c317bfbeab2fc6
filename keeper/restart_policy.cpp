/*
 * Keeps the next delay in `next_`: a healthy run resets it to the first delay, and each call
 * returns it and then doubles it up to the longest delay.
 */
#include "keeper/restart_policy.h"

#include <algorithm>

namespace keeper {

Milliseconds RestartPolicy::delayAfter(Milliseconds runTime) {
    if (runTime >= kHealthyRunTime) {
        next_ = kFirstRestartDelay;
    }
    const Milliseconds delay = next_;
    // From 1 s the delays run 1, 2, 4, … 256 s; doubling 256 s gives 512 s, so the cap makes every
    // later one 300 s.
    next_ = std::min(next_ * 2, kLongestRestartDelay);
    return delay;
}

}  // namespace keeper
