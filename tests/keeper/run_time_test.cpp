// The run time an "ended" line says agrees with the two lines' timestamps.

#include "keeper/run_time.h"

#include <gtest/gtest.h>

namespace keeper {
namespace {

using std::chrono::milliseconds;

platform::LocalTime at(int hour, int minute, int second) {
    return {2026, 12, 13, hour, minute, second};
}

TEST(KeeperRunTime, IsTheDifferenceOfTheTimestampsUnlessTheClockMovedInBetween) {
    const struct {
        platform::LocalTime started;
        platform::LocalTime ended;
        milliseconds measured;
        milliseconds said;
    } cases[] = {
        // Started late in 04:05:06, ended early in 04:05:09: 2.3 s measured, 3 s stamped.
        {at(4, 5, 6), at(4, 5, 9), milliseconds(2300), milliseconds(3000)},
        {at(4, 5, 6), at(4, 5, 9), milliseconds(3900), milliseconds(3000)},
        {at(4, 10, 14), at(6, 0, 0), milliseconds(6585500), milliseconds(6586000)},
        // Within one second: the measured time, "less than 1 s".
        {at(4, 5, 6), at(4, 5, 6), milliseconds(400), milliseconds(400)},
        // The clock set back, or an hour of daylight saving in between: the measured time.
        {at(4, 5, 6), at(4, 5, 1), milliseconds(2000), milliseconds(2000)},
        {at(2, 59, 0), at(4, 0, 0), milliseconds(120000), milliseconds(120000)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loggedRunTime(c.started, c.ended, c.measured), c.said) << c.measured.count();
    }
}

}  // namespace
}  // namespace keeper
