/*
 * Gives the log's run time as the difference of whole-second timestamps when that difference
 * agrees with the steady clock's measurement, and otherwise the measurement itself.
 */
#include "keeper/run_time.h"

#include <cstdlib>

#include "keeper/civil_time.h"

namespace keeper {

std::chrono::milliseconds loggedRunTime(const platform::LocalTime& started,
                                        const platform::LocalTime& ended,
                                        std::chrono::milliseconds measured) {
    const long long stamped = civilSeconds(ended) - civilSeconds(started);
    const long long measuredSeconds = measured.count() / 1000;
    // For example, a start at 04:05:06.900 and an end at 04:05:09.100 give 2200 ms measured, or 2
    // s. The stamped difference is 3 s, which differs by 1, so 3 s is returned. A stamped
    // difference of 0 or less always keeps the measured time.
    if (stamped <= 0 || std::llabs(stamped - measuredSeconds) > 1) {
        return measured;
    }
    return std::chrono::seconds(stamped);
}

}  // namespace keeper
