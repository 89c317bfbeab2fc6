// The real quorvel-keeper running the real quorvel on the simulated scanner, both copied into a
// temporary program folder beside a stand-in Tesk.exe. Faults are injected through the
// scanner's configuration; "once" markers make them act in the first watcher only, so that the
// restarted watcher meets a healthy scanner.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include "child_process.h"
#include "scoped_variable.h"
#include "temp_folder.h"
#include "tools/simscanner/sim_harness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::eventually;
using testing_support::ScopedVariable;
using testing_support::TempFolder;

// The scanner section without faults. useScanner appends each test's faults after it.
constexpr const char* kFeeder = "paper = paper\ncap CAP_FEEDERLOADED = onevalue bool 0\n";

class KeeperProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(QUORVEL_KEEPER_EXECUTABLE, folder_.path() / "quorvel-keeper");
        std::filesystem::copy_file(QUORVEL_EXECUTABLE, folder_.path() / "quorvel");
        std::filesystem::create_directory(folder_.path() / "cwd");
        folder_.write("tesk.ini", "ScanSource=Model X100\r\nlangue=ANG\r\n");
        folder_.write("Tesk.exe",
                      "#!/bin/sh\ncd \"$(dirname \"$0\")\" && echo \"$*\" >> launched\n");
        std::filesystem::permissions(folder_.path() / "Tesk.exe",
                                     std::filesystem::perms::owner_all);
        useScanner("");
    }

    // The old simulated scanner is destroyed before the new one is built, so two never exist at
    // once.
    void useScanner(const std::string& faults) {
        scanner_.reset();
        scanner_ = std::make_unique<simscanner::SimulatedScanner>(
            simscanner::sourceSection("Model X100", kFeeder + faults));
    }

    // The keeper's standard error goes to a file in "cwd", named so that several keepers in one
    // test keep their output apart.
    std::unique_ptr<ChildProcess> keeper(const std::vector<std::string>& arguments,
                                         const std::string& errorFile = "keeper-stderr") {
        return std::make_unique<ChildProcess>((folder_.path() / "quorvel-keeper").string(),
                                              arguments, (folder_.path() / "cwd").string(),
                                              (folder_.path() / "cwd" / errorFile).string());
    }

    std::string log() const { return folder_.read("quorvel-keeper.log"); }
    bool logHas(const std::string& text) const { return log().find(text) != std::string::npos; }

    // The ids of the watchers the keeper started, in order.
    std::vector<long> watcherIds() const {
        // The number after "watcher" is a process id: the tests pass it to kill and to /proc.
        static const std::regex started("watcher ([0-9]+) started: ");
        std::vector<long> ids;
        const std::string text = log();
        for (std::sregex_iterator i(text.begin(), text.end(), started), end; i != end; ++i) {
            ids.push_back(std::stol((*i)[1]));
        }
        return ids;
    }
    // At least `count`, since a restart can already have added more.
    bool watchersStarted(std::size_t count) const { return watcherIds().size() >= count; }

    // Finds the watcher's step logs, files starting with "tesk_", that contain `text`.
    std::vector<std::string> stepLogsHolding(const std::string& text) const {
        std::vector<std::string> names;
        for (const std::string& name : folder_.filesStartingWith("tesk_")) {
            if (folder_.read(name).find(text) != std::string::npos) {
                names.push_back(name);
            }
        }
        return names;
    }

    // Gone, or a zombie that nobody has reaped yet: it runs no more.
    static bool processGone(long id) {
        // The state letter follows the last ')', since the command name in parentheses may itself
        // hold ')'. An empty read means no /proc entry, so the process is gone.
        std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const std::size_t end = text.rfind(')');
        return text.empty() || (end != std::string::npos && text.substr(end, 4) == ") Z ");
    }
    static bool endedWith(ChildProcess& process, int code) {
        return WIFEXITED(process.status()) && WEXITSTATUS(process.status()) == code;
    }

    TempFolder folder_;
    std::unique_ptr<simscanner::SimulatedScanner> scanner_;
};

TEST_F(KeeperProcess, ACrashInTheDriverIsFollowedByARestartThatSeesThePaper) {
    // The feeder query crashes in the first watcher only. The restarted watcher then reads that
    // paper is loaded and launches Tesk.exe.
    useScanner("get CAP_FEEDERLOADED = crash, once crashed\n");
    scanner_->setPaper(true);
    auto running = keeper({"x"});
    ASSERT_TRUE(eventually([&] { return folder_.exists("launched"); }, 30s)) << log();
    // The first launch passed "GO" as its only argument.
    EXPECT_EQ(folder_.read("launched").substr(0, 3), "GO\n");
    EXPECT_FALSE(stepLogsHolding("Paper detect, start scanning").empty());
    const auto ids = watcherIds();
    ASSERT_GE(ids.size(), 2u) << log();
    // The first watcher died in the driver; the default build shows the signal itself.
    EXPECT_TRUE(logHas("watcher " + std::to_string(ids[0]) + " ended: ")) << log();
    // The keeper restarts after 1 s following this first abnormal end.
    EXPECT_TRUE(logHas("; restart in 1 s\n")) << log();
    EXPECT_TRUE(running->running());
}

TEST_F(KeeperProcess, ATickPastItsLimitEndsTheWatcherWithCodeThreeAndItIsRestarted) {
    // With a 2 s tick limit, a source open that hangs once trips the watchdog, which ends the
    // first watcher with code 3.
    ScopedVariable limit("QUORVEL_TICK_LIMIT_S", "2");
    useScanner("MSG_OPENDS = hang, once hung\n");
    auto running = keeper({"x"});
    ASSERT_TRUE(eventually([&] { return watchersStarted(2); }, 30s)) << log();
    const auto ids = watcherIds();
    EXPECT_TRUE(
        logHas("watcher " + std::to_string(ids[0]) + " ended: exit code 3 (tick watchdog) after "))
        << log();
    EXPECT_TRUE(logHas("watcher " + std::to_string(ids[0]) +
                       " stderr: quorvel: the tick has not ended after 2 s, its limit "
                       "(QUORVEL_TICK_LIMIT_S)"))
        << log();
    // Exactly one step log holds the watchdog message: only the hung watcher wrote it.
    EXPECT_EQ(stepLogsHolding("Quorvel: the tick has not ended after 2 s").size(), 1u);
    // The restarted watcher ticks on the healthy scanner.
    const std::size_t stepOnes = stepLogsHolding("Checking scanner").size();
    EXPECT_TRUE(
        eventually([&] { return stepLogsHolding("Checking scanner").size() > stepOnes; }, 20s));
    EXPECT_TRUE(running->running());
}

TEST_F(KeeperProcess, WhatTheWatcherSaysOnStandardErrorIsLoggedWhileItRuns) {
    // A source that refuses to close makes the watcher say so once, at its first check.
    useScanner("MSG_CLOSEDS = rc TWRC_FAILURE\n");
    auto running = keeper({"x"});
    ASSERT_TRUE(eventually([&] { return watchersStarted(1); }, 10s));
    EXPECT_TRUE(eventually(
        [&] { return logHas(" stderr: quorvel: the TWAIN source refused to close"); }, 20s))
        << log();
    // The watcher still runs when its line appears, so standard error is logged as it arrives and
    // not collected after the watcher exits.
    EXPECT_FALSE(processGone(watcherIds()[0])) << "logged only once the watcher had ended";
}

TEST_F(KeeperProcess, WhenTheWatcherEndsNormallyTheKeeperEndsWithZero) {
    // Without an argument the watcher makes its one check and ends.
    auto once = keeper({});
    ASSERT_TRUE(once->waitForExit(20s)) << log();
    EXPECT_TRUE(endedWith(*once, 0));
    EXPECT_EQ(watcherIds().size(), 1u);

    auto polling = keeper({"x"});
    ASSERT_TRUE(eventually([&] { return watchersStarted(2); }, 10s));
    ASSERT_TRUE(eventually([&] { return !stepLogsHolding("Checking scanner").empty(); }, 20s));
    // Removing tesk.ini makes the polling watcher end with code 0. The keeper then ends with 0 as
    // well, instead of restarting it.
    std::filesystem::remove(folder_.path() / "tesk.ini");
    ASSERT_TRUE(polling->waitForExit(20s)) << log();
    EXPECT_TRUE(endedWith(*polling, 0));
    const std::string id = std::to_string(watcherIds()[1]);
    EXPECT_TRUE(logHas("watcher " + id + " ended: exit code 0 (normal end) after ")) << log();
    EXPECT_TRUE(logHas(" ended: the watcher ended normally\n")) << log();
    EXPECT_EQ(watcherIds().size(), 2u);
    // On a normal end, the keeper writes nothing on its own standard error.
    EXPECT_EQ(folder_.read("cwd/keeper-stderr"), "");
}

TEST_F(KeeperProcess, StopEndsTheKeeperAndItsWatcherWithinThreeSeconds) {
    auto running = keeper({"x"});
    ASSERT_TRUE(eventually([&] { return watchersStarted(1); }, 10s));
    const long watcher = watcherIds()[0];
    // The stop runs as a separate keeper with its own error file, while the first keeper keeps
    // running.
    auto stop = keeper({"--stop"}, "stop-stderr");
    ASSERT_TRUE(stop->waitForExit(3s));
    EXPECT_TRUE(endedWith(*stop, 0)) << folder_.read("cwd/stop-stderr");
    ASSERT_TRUE(running->waitForExit(1s));
    EXPECT_TRUE(endedWith(*running, 0));
    EXPECT_TRUE(processGone(watcher));
    EXPECT_TRUE(logHas(" ended: stop requested\n")) << log();

    // With no keeper running, a stop has nothing to do.
    auto again = keeper({"--stop"}, "stop-stderr");
    ASSERT_TRUE(again->waitForExit(3s));
    EXPECT_TRUE(endedWith(*again, 0));
}

TEST_F(KeeperProcess, TermIntAndHupStopTheKeeperAndItsWatcher) {
    // Each signal gets a fresh keeper. The log adds up over the loop, so the watcher count is
    // taken before each start.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const std::size_t before = watcherIds().size();
        auto running = keeper({"x"});
        ASSERT_TRUE(eventually([&] { return watchersStarted(before + 1); }, 10s));
        const long watcher = watcherIds().back();
        ::kill(static_cast<pid_t>(running->id()), signal);
        ASSERT_TRUE(running->waitForExit(3s)) << signal;
        EXPECT_TRUE(endedWith(*running, 0)) << signal;
        EXPECT_TRUE(processGone(watcher)) << signal;
    }
}

TEST_F(KeeperProcess, ASecondKeeperForTheSameFolderIsRefused) {
    auto first = keeper({"x"});
    ASSERT_TRUE(eventually([&] { return watchersStarted(1); }, 10s));
    auto second = keeper({"x"}, "second-stderr");
    ASSERT_TRUE(second->waitForExit(5s));
    EXPECT_TRUE(endedWith(*second, 1));
    // The refusal names the folder and the process id of the keeper that already runs.
    EXPECT_EQ(folder_.read("cwd/second-stderr"), "quorvel-keeper: a keeper already runs for " +
                                                     folder_.withSeparator() + " (process " +
                                                     std::to_string(first->id()) + ")\n");
    EXPECT_TRUE(first->running());
    // The refused keeper started no watcher.
    EXPECT_EQ(watcherIds().size(), 1u);
}

TEST_F(KeeperProcess, AWatcherKilledIsStartedAgainAndAKilledKeeperTakesItsWatcherAlong) {
    auto running = keeper({"x"});
    ASSERT_TRUE(eventually([&] { return watchersStarted(1); }, 10s));
    const long first = watcherIds()[0];
    ::kill(static_cast<pid_t>(first), SIGKILL);
    ASSERT_TRUE(eventually([&] { return watchersStarted(2); }, 10s)) << log();
    EXPECT_TRUE(logHas("watcher " + std::to_string(first) + " ended: signal SIGKILL after "))
        << log();
    EXPECT_TRUE(logHas("; restart in 1 s\n"));

    const long second = watcherIds()[1];
    ::kill(static_cast<pid_t>(running->id()), SIGKILL);
    ASSERT_TRUE(running->waitForExit(3s));
    EXPECT_TRUE(eventually([&] { return processGone(second); }, 3s));
}

TEST_F(KeeperProcess, VersionPrintsTheProjectVersion) {
    // QUORVEL_VERSION is a string literal joined to the expected text at compile time.
    const std::string command = "'" + (folder_.path() / "quorvel-keeper").string() +
                                "' --version > '" + (folder_.path() / "version").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(folder_.read("version"), "quorvel-keeper " QUORVEL_VERSION "\n");
    // Printing the version writes no log.
    EXPECT_FALSE(folder_.exists("quorvel-keeper.log"));
}

}  // namespace
