// The keeper's restart delays: 1 s, doubling up to five minutes, back to 1 s after a run of ten
// minutes. Run times are given, not waited for.

#include "keeper/restart_policy.h"

#include <gtest/gtest.h>

#include <vector>

namespace keeper {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// One sequence of abnormal ends fed to a fresh policy. runTimes are how long each watcher ran
// before it ended; delays are the waits delayAfter must return after each end, in the same order.
struct Case {
    const char* name;
    std::vector<milliseconds> runTimes;
    std::vector<milliseconds> delays;
};

// Traced from the cases, delays double from 1 s on each end: 1, 2, 4 … 256 s. The tenth would be
// 512 s but is capped at five minutes (300 s). A run of ten minutes or more returns 1 s and starts
// the doubling again, while 10 min minus 1 ms keeps doubling.
TEST(RestartPolicy, DelaysForSequencesOfAbnormalEnds) {
    const Case cases[] = {
        {"the first end", {seconds(3)}, {seconds(1)}},
        {"quick ends double the delay",
         {seconds(3), seconds(1), milliseconds(0), seconds(59)},
         {seconds(1), seconds(2), seconds(4), seconds(8)}},
        {"the delay stops growing at five minutes",
         std::vector<milliseconds>(12, seconds(1)),
         {seconds(1), seconds(2), seconds(4), seconds(8), seconds(16), seconds(32), seconds(64),
          seconds(128), seconds(256), minutes(5), minutes(5), minutes(5)}},
        {"a ten-minute run starts again from one second",
         {seconds(1), seconds(1), seconds(1), minutes(10), seconds(1)},
         {seconds(1), seconds(2), seconds(4), seconds(1), seconds(2)}},
        {"a run just short of ten minutes does not",
         {seconds(1), seconds(1), minutes(10) - milliseconds(1)},
         {seconds(1), seconds(2), seconds(4)}},
        {"after the longest delay a healthy run resets too",
         {seconds(1), seconds(1), seconds(1), seconds(1), seconds(1), seconds(1), seconds(1),
          seconds(1), seconds(1), seconds(1), minutes(60)},
         {seconds(1), seconds(2), seconds(4), seconds(8), seconds(16), seconds(32), seconds(64),
          seconds(128), seconds(256), minutes(5), seconds(1)}},
    };
    for (const Case& c : cases) {
        // A new policy for each case, so that no case inherits the grown delay of the case before
        // it.
        RestartPolicy policy;
        std::vector<milliseconds> delays;
        for (const milliseconds runTime : c.runTimes) {
            delays.push_back(policy.delayAfter(runTime));
        }
        EXPECT_EQ(delays, c.delays) << c.name;
    }
}

}  // namespace
}  // namespace keeper
