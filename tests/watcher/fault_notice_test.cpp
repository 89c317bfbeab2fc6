// The real watcher on the simulated scanner with the commonest faults: each says one line on
// standard error when it starts and one when it has been mended, while every tick's step log
// stays the plain step-1 text.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "case_name.h"
#include "child_process.h"
#include "scoped_variable.h"
#include "temp_folder.h"
#include "tools/simscanner/sim_harness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::eventually;
using testing_support::TempFolder;

// A source named "Demo Scanner" whose feeder is enabled and empty. It is the default mended state,
// and it is also the scanner for the cases whose fault lies outside the source, where a tick must
// see no paper.
const std::string kHealthy = simscanner::sourceSection(
    "Demo Scanner",
    "cap CAP_FEEDERLOADED = onevalue bool 0\ncap CAP_FEEDERENABLED = onevalue bool 1\n");

// One row of the table below: the scanner while faulty, the ScanSource written to tesk.ini, the
// two notices expected on standard error, and how the fault is mended. name becomes the test's
// name through the generator at the end, so each row needs its own name.
struct FaultCase {
    std::string name;
    std::string configText;  // the scanner while the fault lasts
    std::string scanSource;
    // The first line; "{dsm}" stands for the manager's path.
    std::string startLine;
    // The notice expected once the fault is mended; like startLine it may hold "{dsm}".
    std::string endLine;
    // A missing manager: QUORVEL_TWAIN_DSM names a file that is only there once mended.
    bool managerMissing = false;
    // Written to the scanner at the mend step in every case; the default is kHealthy, and the
    // ScanSource case adds a section whose name matches.
    std::string mendedConfig = kHealthy;
};

// Replaces each "{dsm}" in text with path, so "at {dsm}" with path "/t/dsm/libtwaindsm.so" becomes
// "at /t/dsm/libtwaindsm.so"; text without the mark comes back unchanged.
std::string replaced(std::string text, const std::string& path) {
    const std::string mark = "{dsm}";
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
        text.replace(at, mark.size(), path);
    }
    return text;
}

// Each case runs in its own temporary folder, which holds a copy of the executable, tesk.ini, the
// redirected standard error and the step logs.
class WatcherFaultNotice : public ::testing::TestWithParam<FaultCase> {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(QUORVEL_EXECUTABLE, folder_.path() / "quorvel");
        // langue=ANG makes the step logs English, so each tick's log is "Checking scanner".
        folder_.write("tesk.ini", "ScanSource=" + GetParam().scanSource + "\r\nlangue=ANG\r\n");
    }
    std::string standardError() const { return folder_.read("stderr"); }

    TempFolder folder_;
};

TEST_P(WatcherFaultNotice, IsSaidOnceAsItStartsAndOnceAsItEnds) {
    const FaultCase& fault = GetParam();
    // The scanner is built before the process starts, so the very first tick already meets the
    // fault.
    simscanner::SimulatedScanner scanner(fault.configText);
    // For the missing-manager case the variable names a file inside the temporary folder that is
    // created only at the mend step below.
    const std::string managerPath = fault.managerMissing
                                        ? (folder_.path() / "dsm" / "libtwaindsm.so").string()
                                        : simscanner::SimulatedScanner::libraryPath();
    // Set before the child is spawned, so the child inherits the variable.
    testing_support::ScopedVariable manager("QUORVEL_TWAIN_DSM", managerPath);
    // The argument "x" keeps the watcher ticking, rather than checking once and ending.
    ChildProcess quorvel((folder_.path() / "quorvel").string(), {"x"}, folder_.path().string(),
                         (folder_.path() / "stderr").string());

    const std::string start = "quorvel: " + replaced(fault.startLine, managerPath) + "\n";
    // The comparison is exact, so an extra or repeated line also fails; the text is printed on
    // failure.
    ASSERT_TRUE(eventually([&] { return standardError() == start; }, 10s)) << standardError();
    // The next ticks say nothing more while the fault lasts.
    const auto ticked = folder_.filesStartingWith("tesk_").size();
    ASSERT_TRUE(
        eventually([&] { return folder_.filesStartingWith("tesk_").size() > ticked; }, 10s));
    EXPECT_EQ(standardError(), start);

    // Mending the missing manager means making the file the variable already names: the dsm
    // folder, then a copy of the simulated library.
    if (fault.managerMissing) {
        std::filesystem::create_directory(folder_.path() / "dsm");
        std::filesystem::copy_file(simscanner::SimulatedScanner::libraryPath(), managerPath);
    }
    scanner.writeConfig(fault.mendedConfig);
    const std::string end = "quorvel: " + replaced(fault.endLine, managerPath) + "\n";
    // Exactly start followed by end: the fault is announced once and its end once, with nothing
    // repeated between or after.
    ASSERT_TRUE(eventually([&] { return standardError() == start + end; }, 10s)) << standardError();

    // The step logs are those of healthy ticks without paper.
    for (const std::string& log : folder_.filesStartingWith("tesk_")) {
        // Every log must be a step-1 log whose text is the plain check line. No fault may lead to
        // the paper step or to a log of its own.
        EXPECT_EQ(log.substr(0, 6), "tesk_1");
        EXPECT_EQ(folder_.read(log), "Checking scanner\r\n") << log;
    }
    // None of these faults ends the watcher.
    EXPECT_TRUE(quorvel.running());
}

// The faults come from three places. The manager section makes MSG_OPENDSM fail; the source
// section makes MSG_OPENDS fail; a source without CAP_FEEDERLOADED cannot report its feeder; and a
// ScanSource of "Model X100" matches none of the listed sources until mendedConfig lists one.
const FaultCase kFaults[] = {
    {"MissingManager", kHealthy, "Demo Scanner",
     "no TWAIN data source manager at {dsm}: install the TWAIN data source manager "
     "(libtwaindsm.so), or name its file in QUORVEL_TWAIN_DSM; no paper is seen until then",
     "the TWAIN data source manager {dsm} is loaded now", true},
    {"ManagerRefusesToOpen", "[manager]\nMSG_OPENDSM = rc TWRC_FAILURE\n" + kHealthy,
     "Demo Scanner",
     "the TWAIN data source manager {dsm} refused to open (return code 1); no paper is seen "
     "until it opens",
     "the TWAIN data source manager {dsm} opens again"},
    {"SourceCannotBeOpened",
     simscanner::sourceSection("Demo Scanner", "MSG_OPENDS = rc TWRC_FAILURE\n"), "Demo Scanner",
     "the TWAIN source \"Demo Scanner\" cannot be opened (return code 1): is the scanner switched "
     "on, connected and free of other programs? No paper is seen until it opens",
     "the TWAIN source \"Demo Scanner\" opens again"},
    {"FeederCannotBeRead",
     simscanner::sourceSection("Demo Scanner", "cap CAP_FEEDERENABLED = onevalue bool 1\n"),
     "Demo Scanner",
     "the TWAIN source \"Demo Scanner\" does not report its feeder (reading CAP_FEEDERLOADED "
     "failed): no paper is seen in it",
     "the TWAIN source \"Demo Scanner\" reports its feeder again"},
    {"ScanSourceMatchesNothing", kHealthy, "Model X100",
     "ScanSource \"Model X100\" matches none of the 1 listed sources: source 1 \"Demo Scanner\" "
     "is watched instead; name one of them (quorvel-probe lists them)",
     "ScanSource \"Model X100\" matches a listed source again", false,
     kHealthy +
         simscanner::sourceSection("Model X100", "cap CAP_FEEDERLOADED = onevalue bool 0\n")},
};

// Names each instance after FaultCase::name instead of an index.
INSTANTIATE_TEST_SUITE_P(Faults, WatcherFaultNotice, ::testing::ValuesIn(kFaults),
                         [](const auto& testCase) { return testCase.param.name; });

}  // namespace
