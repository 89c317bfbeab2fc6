// End to end on Linux: the real watcher, the simulated manager loading the SANE bridge from its
// data source folder, the real libsane and the tests' fake backend. The paper sensor starts the
// scanning program; a device that goes away stops nothing but the launches.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "child_process.h"
#include "eventually.h"
#include "fake_sane.h"
#include "running_watcher.h"
#include "watcher/step_log.h"

namespace {

using namespace std::chrono_literals;
using testing_support::eventually;
using testing_support::FakeSane;
using testing_support::kSheetFeeder;
using testing_support::kSheetFeederName;
using testing_support::RunningWatcher;

// The settings the QuorvelOnSane fixture writes as tesk.ini, with CRLF line ends; ScanSource
// carries the product name of the sheet feeder that the fake backend lists.
const std::string kSettings = std::string("ScanSource=") + kSheetFeederName + "\r\nlangue=ANG\r\n";
// A shell script installed as Tesk.exe: it moves into its own folder and appends its arguments as
// one line to "launched", so each launch adds a line that linesIn and launchesReach can count.
const char* const kFakeTesk = "#!/bin/sh\ncd \"$(dirname \"$0\")\" && echo \"$*\" >> launched\n";

void installFakeTesk(const testing_support::TempFolder& folder) {
    folder.write("Tesk.exe", kFakeTesk);
    // Without the execute bit the script could not be started as a program, and no launch would
    // ever reach "launched".
    std::filesystem::permissions(folder.path() / "Tesk.exe", std::filesystem::perms::owner_all);
}

// Counts newline-separated lines, one per launch of the script; a launch with "GO" adds the line
// "GO".
int linesIn(const testing_support::TempFolder& folder, const std::string& name) {
    std::istringstream text(folder.read(name));
    int lines = 0;
    for (std::string line; std::getline(text, line);) {
        ++lines;
    }
    return lines;
}

// The default file, or the copy named after the device.
class WatcherOnSane : public ::testing::TestWithParam<bool> {
  protected:
    WatcherOnSane() {
        sane_.setDevices({kSheetFeeder});
        // With the parameter true, the bridge folder also holds a copy whose file name carries the
        // device's identity, so both file kinds run through the same tests.
        if (GetParam()) {
            sane_.installNamedCopy("quorvel-sane@Lorvane@Sheet%20Feeder%209@quorveltest%3Adev0.ds");
        }
        // The devices and the named copy are set before the watcher is built over the fake
        // backend's manager section.
        watcher_ = std::make_unique<RunningWatcher>(sane_.managerSection(), kSettings);
        installFakeTesk(watcher_->folder());
    }

    // One tick; true when it wrote the step-2 log ("paper detected").
    bool tickSeesPaper() {
        const std::string folder = watcher_->folder().withSeparator();
        const platform::LocalTime at = watcher_->tick();
        // stepLogPath returns a full path; stripping the folder prefix, which ends with its
        // separator, leaves the name relative to the folder that read and exists take.
        const std::string stepOne = watcher::stepLogPath(folder, 1, at).substr(folder.size());
        // Every tick writes the step-one log, with or without paper, and the timer must stay
        // enabled after it.
        EXPECT_EQ(watcher_->folder().read(stepOne), "Checking scanner\r\n");
        EXPECT_TRUE(watcher_->form().Timer1().Enabled());
        const std::string stepTwo = watcher::stepLogPath(folder, 2, at).substr(folder.size());
        // No step-two log at this tick's time means this tick found no paper.
        if (!watcher_->folder().exists(stepTwo)) {
            return false;
        }
        EXPECT_EQ(watcher_->folder().read(stepTwo), "Paper detect, start scanning\r\n");
        return true;
    }
    bool launchesReach(int count) {
        // The script runs apart from the tick, so the count is polled for up to five seconds. The
        // file must then hold exactly count lines of "GO", so an extra launch or other arguments
        // also fail.
        return eventually([&] { return linesIn(watcher_->folder(), "launched") >= count; }, 5s) &&
               watcher_->folder().read("launched") == [count] {
                   std::string expected;
                   for (int i = 0; i < count; ++i) {
                       expected += "GO\n";
                   }
                   return expected;
               }();
    }

    FakeSane sane_;
    std::unique_ptr<RunningWatcher> watcher_;
};

TEST_P(WatcherOnSane, AnEmptyFeederGivesOnlyStepOneLogs) {
    EXPECT_FALSE(tickSeesPaper());
    EXPECT_FALSE(tickSeesPaper());
    EXPECT_FALSE(watcher_->folder().exists("launched"));
}

TEST_P(WatcherOnSane, PaperOnTheSensorStartsTheScanningProgram) {
    sane_.setPaper("dev0", true);
    EXPECT_TRUE(tickSeesPaper());
    EXPECT_TRUE(launchesReach(1));
}

TEST_P(WatcherOnSane, AnUnpluggedDeviceLaunchesNothingUntilItReturns) {
    sane_.setPaper("dev0", true);
    EXPECT_TRUE(tickSeesPaper());
    ASSERT_TRUE(launchesReach(1));

    // With no device listed, the paper flag stays set, but ticks see no paper. They keep writing
    // only step-one logs, and the launch count stays at one.
    sane_.setDevices({});
    EXPECT_FALSE(tickSeesPaper());
    EXPECT_FALSE(tickSeesPaper());
    EXPECT_EQ(linesIn(watcher_->folder(), "launched"), 1);

    // The device comes back with its paper still set, so the next tick detects it again and
    // launches a second time.
    sane_.setDevices({kSheetFeeder});
    EXPECT_TRUE(tickSeesPaper());
    EXPECT_TRUE(launchesReach(2));
}

INSTANTIATE_TEST_SUITE_P(Sane, WatcherOnSane, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "NamedCopy" : "DefaultFile";
                         });

// The real executable, checking once, as a process.
class QuorvelOnSane : public ::testing::Test {
  protected:
    // scanner_ is built from sane_, so sane_ must stay declared before scanner_: members are
    // constructed in declaration order.
    QuorvelOnSane() : scanner_(sane_.managerSection()) {
        std::filesystem::copy_file(QUORVEL_EXECUTABLE, folder_.path() / "quorvel");
        folder_.write("tesk.ini", kSettings);
        installFakeTesk(folder_);
        sane_.setDevices({kSheetFeeder});
    }
    void checkOnce() {
        // The executable runs from the temporary folder with its standard error sent to a file. It
        // must exit within twenty seconds and write nothing to standard error.
        testing_support::ChildProcess quorvel((folder_.path() / "quorvel").string(), {},
                                              folder_.path().string(),
                                              (folder_.path() / "stderr").string());
        ASSERT_TRUE(quorvel.waitForExit(20s));
        EXPECT_EQ(quorvel.standardError(), "");
    }

    FakeSane sane_;
    simscanner::SimulatedScanner scanner_;
    testing_support::TempFolder folder_;
};

TEST_F(QuorvelOnSane, WithoutPaperOnlyTheStepOneLogIsWritten) {
    checkOnce();
    // One check writes exactly one step-one log and, without paper, no step-two log.
    EXPECT_EQ(folder_.filesStartingWith("tesk_1").size(), 1u);
    EXPECT_TRUE(folder_.filesStartingWith("tesk_2").empty());
    EXPECT_FALSE(folder_.exists("launched"));
}

TEST_F(QuorvelOnSane, PaperStartsTeskWithGo) {
    sane_.setPaper("dev0", true);
    checkOnce();
    const auto stepTwo = folder_.filesStartingWith("tesk_2");
    ASSERT_EQ(stepTwo.size(), 1u);
    EXPECT_EQ(folder_.read(stepTwo[0]), "Paper detect, start scanning\r\n");
    // The launch runs apart from the checking process, so the "launched" file is awaited rather
    // than read at once.
    ASSERT_TRUE(eventually([&] { return folder_.exists("launched"); }, 5s));
    EXPECT_EQ(folder_.read("launched"), "GO\n");
}

}  // namespace
