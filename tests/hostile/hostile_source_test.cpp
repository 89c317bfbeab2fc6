// The real watcher against data sources and managers that misbehave: walks that never end,
// answers without containers, containers that lie about themselves, calls that throw, a source
// that takes seconds to answer and a manager that refuses to close. Whatever they do, every tick
// runs to its end, leaves exactly the step logs its outcome calls for, and the next one comes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "case_name.h"
#include "running_watcher.h"
#include "tools/simscanner/sim_harness.h"
#include "twain/identity_walk.h"
#include "twain/twain_constants.h"
#include "watcher/step_log.h"

namespace {

using testing_support::RunningWatcher;

struct HostileCase {
    const char* name;
    const char* managerSection;  // lines under [manager]
    const char* sourceBody;      // lines of the watched source, after its paper file
    bool paperSeen;              // whether the watcher can still see the paper that lies there
    int ticks = 3;
};

const HostileCase kCases[] = {
    {"walk that never ends with success", "walk = endless-success\n", "", true},
    {"walk that never ends with failure", "walk = endless-failure\n", "", true},
    {"walk whose every next record throws", "MSG_GETNEXT = throw other\n", "", true},
    {"feeder read succeeding without a container", "", "get CAP_FEEDERLOADED = nocontainer\n",
     false},
    {"every read succeeding without a container", "", "get * = nocontainer\n", false},
    {"counts larger than the containers", "", "get * = numitems 1000000\n", true},
    {"current index out of range", "", "get * = currentindex 4000000000\n", true},
    {"feeder read throwing a standard exception", "", "get CAP_FEEDERLOADED = throw std\n", false},
    {"every call to the source throwing something else", "",
     "get * = throw other\nset * = throw other\n", false},
    {"manager throwing when it is opened", "MSG_OPENDSM = throw std\n", "", false},
    {"source taking seconds to open", "", "MSG_OPENDS = delay 1500\n", true, 2},
    {"source refusing to open", "", "MSG_OPENDS = rc TWRC_FAILURE\n", false},
    // The first bracket leaves the manager open; the next ones use it as it is and see the paper.
    {"manager refusing to close", "MSG_CLOSEDSM = rc TWRC_FAILURE\n", "", true},
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

std::string configFor(const HostileCase& c) {
    return std::string("[manager]\n") + c.managerSection +
           simscanner::sourceSection(testing_support::kWatchedSource,
                                     std::string("paper = paper\n"
                                                 "cap ICAP_UNITS = enumeration uint16 : 0 1 2\n"
                                                 "cap ICAP_PIXELTYPE = enumeration uint16 : 0 1 2\n"
                                                 "cap ICAP_XRESOLUTION = onevalue fix32 300\n") +
                                         c.sourceBody);
}

class HostileSource : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileSource, EveryTickEndsWithTheStepLogsOfItsOutcome) {
    const HostileCase& c = GetParam();
    RunningWatcher watcher(configFor(c));
    ASSERT_TRUE(watcher.scanner().traceErrors().empty()) << watcher.scanner().traceErrors()[0];
    watcher.scanner().setPaper(true);
    const std::string folder = watcher.folder().withSeparator();

    std::set<std::string> expected;
    for (int tick = 0; tick < c.ticks; ++tick) {
        const platform::LocalTime at = watcher.tick();
        EXPECT_TRUE(watcher.form().Timer1().Enabled()) << "tick " << tick;
        EXPECT_FALSE(twain::twainGlobals().TwainBusy) << "tick " << tick;

        const std::string stepOne = watcher::stepLogPath(folder, 1, at);
        EXPECT_EQ(watcher.folder().read(stepOne.substr(folder.size())), "Checking scanner\r\n");
        expected.insert(stepOne.substr(folder.size()));
        if (c.paperSeen) {
            const std::string stepTwo = watcher::stepLogPath(folder, 2, at);
            EXPECT_EQ(watcher.folder().read(stepTwo.substr(folder.size())),
                      "Paper detect, start scanning\r\n");
            expected.insert(stepTwo.substr(folder.size()));
        }
    }
    const auto written = watcher.folder().filesStartingWith("tesk_");
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(Watcher, HostileSource, ::testing::ValuesIn(kCases),
                         testing_support::PrintedCaseName());

// A walk that never ends is followed no further than the bound, and the polling goes on.
TEST(HostileManager, AnEndlessWalkIsCutAtTheBound) {
    RunningWatcher watcher("[manager]\nwalk = endless-failure\n" +
                           simscanner::sourceSection("Another scanner") +
                           simscanner::sourceSection(testing_support::kWatchedSource));
    watcher.tick();
    int nextInARow = 0;
    int longest = 0;
    for (const auto& call : watcher.scanner().trace()) {
        nextInARow = call.msg == twain::MSG_GETNEXT ? nextInARow + 1 : 0;
        longest = std::max(longest, nextInARow);
    }
    EXPECT_EQ(longest, twain::kMaxIdentitiesWalked);
    EXPECT_TRUE(watcher.form().Timer1().Enabled());
    watcher.tick();
    EXPECT_EQ(watcher.folder().filesStartingWith("tesk_1").size(), 2u);
}

}  // namespace
