// The real quorvel executable, copied into a temporary program folder, run as a process.

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "child_process.h"
#include "scoped_variable.h"
#include "temp_folder.h"
#include "tools/simscanner/sim_harness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::eventually;
using testing_support::TempFolder;

// The executable and tesk.ini sit in the program folder, while the process runs from the separate
// cwd subfolder, which also receives its standard error. The step logs are still counted in the
// program folder.
class QuorvelProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(QUORVEL_EXECUTABLE, folder_.path() / "quorvel");
        std::filesystem::create_directory(folder_.path() / "cwd");
    }

    // Without arguments the watcher checks once and ends; any argument keeps it polling.
    std::unique_ptr<ChildProcess> start(std::vector<std::string> arguments) {
        return std::make_unique<ChildProcess>((folder_.path() / "quorvel").string(), arguments,
                                              (folder_.path() / "cwd").string(),
                                              (folder_.path() / "cwd" / "stderr").string());
    }
    std::vector<std::string> stepLogs() const { return folder_.filesStartingWith("tesk_"); }

    TempFolder folder_;
};

TEST_F(QuorvelProcess, WithoutArgumentChecksOnceAndEnds) {
    folder_.write("tesk.ini", "ScanSource=Nothing\r\n");
    // This file never exists, so loading the manager fails.
    const std::string manager = folder_.withSeparator() + "no-manager.so";
    testing_support::ScopedVariable variable("QUORVEL_TWAIN_DSM", manager);
    auto quorvel = start({});
    ASSERT_TRUE(quorvel->waitForExit(10s));
    EXPECT_TRUE(WIFEXITED(quorvel->status()) && WEXITSTATUS(quorvel->status()) == 0);
    const auto logs = stepLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].substr(0, 6), "tesk_1");
    // There is no langue line, so the log is French, with the single byte \xE9.
    EXPECT_EQ(folder_.read(logs[0]), "V\xE9rification du scanneur\r\n");
    // Without a manager that one check sees nothing, and says why.
    EXPECT_EQ(quorvel->standardError(),
              "quorvel: no TWAIN data source manager at " + manager +
                  ": install the TWAIN data source manager (libtwaindsm.so), or name its file in "
                  "QUORVEL_TWAIN_DSM; no paper is seen until then\n");
}

// The run keeps going until tesk.ini is deleted and then ends with code 0. By then exactly one
// step log must exist, in English.
TEST_F(QuorvelProcess, WithArgumentPollsUntilTheSettingsFileIsDeleted) {
    folder_.write("tesk.ini", "langue=ANG\r\n");
    auto quorvel = start({"x"});
    ASSERT_TRUE(eventually([&] { return !stepLogs().empty(); }, 10s));
    EXPECT_TRUE(quorvel->running());
    std::filesystem::remove(folder_.path() / "tesk.ini");
    ASSERT_TRUE(quorvel->waitForExit(15s));
    EXPECT_TRUE(WIFEXITED(quorvel->status()) && WEXITSTATUS(quorvel->status()) == 0);
    const auto logs = stepLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(folder_.read(logs[0]), "Checking scanner\r\n");
}

// With no tesk.ini the start is reported and the first tick ends the run without writing any step
// log.
TEST_F(QuorvelProcess, AMissingSettingsFileIsReportedAndTheFirstTickEndsTheRun) {
    auto quorvel = start({"x"});
    ASSERT_TRUE(quorvel->waitForExit(10s));
    const std::string expected = "quorvel: Impossible d'ouvrir le fichier \"" +
                                 folder_.withSeparator() +
                                 "tesk.ini\". No such file or directory\n";
    EXPECT_EQ(quorvel->standardError(), expected);
    EXPECT_TRUE(stepLogs().empty());
}

}  // namespace

namespace {

// The whole cycle on the simulated scanner: paper in the feeder starts the scanning program.
class QuorvelOnSimulatedScanner : public QuorvelProcess {
  protected:
    void SetUp() override {
        QuorvelProcess::SetUp();
        // The ScanSource is in lower case while the source is "Demo Scanner". The feeder read
        // checked below shows that the name still selects that source.
        folder_.write("tesk.ini", "ScanSource=demo scanner\r\nlangue=ANG\r\n");
        folder_.write("Tesk.exe",
                      "#!/bin/sh\ncd \"$(dirname \"$0\")\" && echo \"$*\" >> launched\n");
        // owner_all replaces the permissions with read, write and execute for the owner, enough to
        // run the script.
        std::filesystem::permissions(folder_.path() / "Tesk.exe",
                                     std::filesystem::perms::owner_all);
    }
    // A member, so it is built before SetUp and lasts the whole test, covering every tick of the
    // child.
    simscanner::SimulatedScanner scanner_{
        simscanner::sourceSection("Demo Scanner",
                                  "paper = paper\ncap CAP_FEEDERLOADED = onevalue bool 0\n"
                                  "cap CAP_FEEDERENABLED = onevalue bool 1\n")};
};

TEST_F(QuorvelOnSimulatedScanner, AnEmptyFeederGivesOnlyTheStepOneLog) {
    auto quorvel = start({});
    ASSERT_TRUE(quorvel->waitForExit(10s));
    const auto logs = stepLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(folder_.read(logs[0]), "Checking scanner\r\n");
    EXPECT_FALSE(folder_.exists("launched"));
    bool feederRead = false;
    // The trace must hold at least one call on capability 0x1003 whose destination is the
    // configured source.
    for (const auto& call : scanner_.trace()) {
        feederRead = feederRead || (call.cap == 0x1003 && call.destination == "Demo Scanner");
    }
    EXPECT_TRUE(feederRead);
}

TEST_F(QuorvelOnSimulatedScanner, PaperInTheFeederStartsTheScanningProgramWithGo) {
    scanner_.setPaper(true);
    auto quorvel = start({});
    ASSERT_TRUE(quorvel->waitForExit(10s));
    ASSERT_EQ(folder_.filesStartingWith("tesk_1").size(), 1u);
    const auto stepTwo = folder_.filesStartingWith("tesk_2");
    ASSERT_EQ(stepTwo.size(), 1u);
    EXPECT_EQ(folder_.read(stepTwo[0]), "Paper detect, start scanning\r\n");
    // The script may write after the watcher has already exited, hence the wait; a single "GO"
    // line means it was started once with that one argument.
    ASSERT_TRUE(eventually([&] { return folder_.exists("launched"); }, 5s));
    EXPECT_EQ(folder_.read("launched"), "GO\n");
}

}  // namespace

namespace {

// The real executable's one-check run on the demo's scanner leaves the same manager calls as the
// first tick recorded in tests/golden.
TEST_F(QuorvelProcess, TheOneCheckRunSendsTheRecordedFirstTick) {
    // The demo's realistic scanner and its ScanSource "virtual sf-2400", the same pair the golden
    // traces were recorded with, so that the one-check run must match first_tick.trace byte for
    // byte.
    std::ifstream config(QUORVEL_REALISTIC_CONF, std::ios::binary);
    simscanner::SimulatedScanner scanner{std::string(std::istreambuf_iterator<char>(config), {})};
    folder_.write("tesk.ini", "ScanSource=virtual sf-2400\r\nlangue=ANG\r\n");
    auto quorvel = start({});
    ASSERT_TRUE(quorvel->waitForExit(10s));
    std::ifstream trace(scanner.traceFile(), std::ios::binary);
    std::ifstream golden(std::string(QUORVEL_GOLDEN_FOLDER) + "/first_tick.trace",
                         std::ios::binary);
    ASSERT_TRUE(golden.good());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(trace), {}),
              std::string(std::istreambuf_iterator<char>(golden), {}));
}

// The tick watchdog of the real program: a source whose opening takes longer than the limit.
class QuorvelTickWatchdog : public QuorvelProcess {
  protected:
    void SetUp() override {
        QuorvelProcess::SetUp();
        folder_.write("tesk.ini", "ScanSource=Slow Scanner\r\nlangue=ANG\r\n");
    }
    // Opening this source is delayed by the simulator, long enough to outlast the 1 s limit the
    // test sets.
    simscanner::SimulatedScanner scanner_{
        simscanner::sourceSection("Slow Scanner", "MSG_OPENDS = delay 20000\n")};
};

// A tick stuck past QUORVEL_TICK_LIMIT_S ends the whole program with exit code 3, a line on
// standard error, and a failure step log.
TEST_F(QuorvelTickWatchdog, ATickPastItsLimitLogsItsStepAndEndsWithCodeThree) {
    testing_support::ScopedVariable limit("QUORVEL_TICK_LIMIT_S", "1");
    auto quorvel = start({"x"});
    ASSERT_TRUE(quorvel->waitForExit(10s));
    EXPECT_TRUE(WIFEXITED(quorvel->status()) && WEXITSTATUS(quorvel->status()) == 3);
    const std::string message =
        "the tick has not ended after 1 s, its limit (QUORVEL_TICK_LIMIT_S): a call into the "
        "scanner driver does not return; Quorvel ends with exit code 3";
    EXPECT_EQ(quorvel->standardError(), "quorvel: " + message + "\n");
    // The source is opened by the refresh, after the step-1 log: the failure is step 1's.
    const auto logs = stepLogs();
    // Both logs belong to step 1: the tick's own and the failure log. They are sorted because the
    // order of the two names is not relied on.
    ASSERT_EQ(logs.size(), 2u);
    std::vector<std::string> texts{folder_.read(logs[0]), folder_.read(logs[1])};
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Checking scanner\r\n", "Quorvel: " + message + "\r\n"}));
    EXPECT_EQ(folder_.filesStartingWith("tesk_1").size(), 2u);
}

// Rejected values cover empty, zero, negative, a unit suffix and a number too large. Each is
// reported once, and the 300 s default keeps the slow source from ending the program within the
// 1.5 s wait.
TEST_F(QuorvelTickWatchdog, ABadLimitIsReportedOnceAndTheDefaultHolds) {
    for (const char* value : {"", "0", "-5", "2s", "99999999999999999999"}) {
        testing_support::ScopedVariable limit("QUORVEL_TICK_LIMIT_S", value);
        // A fresh process each round, with the variable set for that round only.
        auto quorvel = start({"x"});
        ASSERT_TRUE(eventually([&] { return !quorvel->standardError().empty(); }, 5s));
        // With the default of 300 s the slow source does not end the program.
        ASSERT_TRUE(eventually([&] { return !stepLogs().empty(); }, 10s));
        std::this_thread::sleep_for(1500ms);
        EXPECT_TRUE(quorvel->running()) << value;
        EXPECT_EQ(quorvel->standardError(),
                  "quorvel: QUORVEL_TICK_LIMIT_S=\"" + std::string(value) +
                      "\" is not a whole number of seconds from 1 to 86400; the tick limit "
                      "stays at 300 s\n")
            << value;
    }
}

}  // namespace

namespace {

// --version and --help, alone, are answered and nothing is checked; every other argument still
// means "run", as a shortcut's "x" does.
TEST_F(QuorvelProcess, AnswersVersionAndHelpAloneWithoutRunning) {
    folder_.write("tesk.ini", "langue=ANG\r\n");
    const struct {
        std::string argument;
        std::string firstLine;
    } cases[] = {
        {"--version", "quorvel " QUORVEL_VERSION},
        {"--help", "Usage: quorvel [ARG]"},
    };
    for (const auto& c : cases) {
        const std::string out = (folder_.path() / "cwd" / "out").string();
        // Runs through the shell so that stdout lands in a file; the single quotes keep the path
        // in one word.
        const std::string command =
            "'" + (folder_.path() / "quorvel").string() + "' " + c.argument + " > '" + out + "'";
        // std::system returns the shell's status, which is 0 only when quorvel exited with 0.
        EXPECT_EQ(std::system(command.c_str()), 0) << c.argument;
        const std::string text = folder_.read("cwd/out");
        EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine);
        // No step log means nothing was checked.
        EXPECT_TRUE(stepLogs().empty()) << c.argument;
    }
    // Anything else runs the watcher, also with one of them among other arguments.
    auto quorvel = start({"--version", "x"});
    ASSERT_TRUE(eventually([&] { return !stepLogs().empty(); }, 10s));
    EXPECT_TRUE(quorvel->running());
}

}  // namespace
