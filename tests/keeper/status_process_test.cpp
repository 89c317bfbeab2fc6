// `quorvel-keeper --status` as a monitoring tool runs it: the real keeper binary in a temporary
// program folder, beside the real watcher on the simulated scanner, real step logs and a real
// keeper's log; its output and exit code are read as the tool reads them.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>

#include "child_process.h"
#include "temp_folder.h"
#include "tools/simscanner/sim_harness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::eventually;
using testing_support::TempFolder;

// Section body handed to sourceSection in SetUp for the simulated source; its feeder capability
// starts off, and setPaper changes the paper in the test that needs it.
constexpr const char* kFeeder = "paper = paper\ncap CAP_FEEDERLOADED = onevalue bool 0\n";

// Result of one status run. exitCode stays -1 when the shell did not exit normally.
struct StatusRun {
    int exitCode = -1;
    std::string output;
    // When the output has no newline, find gives npos and substr returns the whole output.
    std::string firstLine() const { return output.substr(0, output.find('\n')); }
    bool has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// Each test gets its own temporary folder holding copies of the built keeper and watcher, a
// settings file and a shell script under the scanning program's name, plus a simulated scanner for
// the source those settings name.
class StatusProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        // The binaries are copied rather than run where they were built, so the program folder the
        // keeper reports on is this temporary one.
        std::filesystem::copy_file(QUORVEL_KEEPER_EXECUTABLE, folder_.path() / "quorvel-keeper");
        std::filesystem::copy_file(QUORVEL_EXECUTABLE, folder_.path() / "quorvel");
        // Working directory for the children and for captured outputs (keeper-stderr, status),
        // keeping them apart from the program folder's own files.
        std::filesystem::create_directory(folder_.path() / "cwd");
        folder_.write("tesk.ini", "ScanSource=Model X100\r\nlangue=ANG\r\n");
        // The scanning program stays until the test ends it, as a real one does while it scans;
        // it leaves its process id behind for that.
        folder_.write("Tesk.exe",
                      "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/tesk.pid\"\n"
                      "while :; do sleep 1; done\n");
        // owner_all makes the script executable for the user running the test.
        std::filesystem::permissions(folder_.path() / "Tesk.exe",
                                     std::filesystem::perms::owner_all);
        // The simulated scanner offers the source named by ScanSource in tesk.ini; it lives in
        // scanner_ for the whole test.
        scanner_ = std::make_unique<simscanner::SimulatedScanner>(
            simscanner::sourceSection("Model X100", kFeeder));
    }

    // Starts the copied keeper with the single argument "x", working in cwd, with its standard
    // error going to cwd/keeper-stderr. The returned ChildProcess gives the keeper's process id
    // that the status output is checked against.
    std::unique_ptr<ChildProcess> keeper() {
        return std::make_unique<ChildProcess>(
            (folder_.path() / "quorvel-keeper").string(), std::vector<std::string>{"x"},
            (folder_.path() / "cwd").string(), (folder_.path() / "cwd" / "keeper-stderr").string());
    }

    // Runs the status command, through `prefix` (another user, say) when given.
    StatusRun status(const std::string& options, const std::string& prefix = "") const {
        // Each call runs the keeper again and overwrites this one file. lastOutputIsJson therefore
        // reads only the latest run.
        const std::string outputPath = (folder_.path() / "cwd" / "status").string();
        // Paths are single-quoted for the shell. The prefix comes before the quoted path, so a
        // prefix like setpriv runs the keeper itself as another user.
        const std::string command = prefix + "'" + (folder_.path() / "quorvel-keeper").string() +
                                    "' --status " + options + " > '" + outputPath + "'";
        const int result = std::system(command.c_str());
        StatusRun run;
        // On POSIX, std::system returns a wait status. WIFEXITED/WEXITSTATUS take the exit code
        // from it, and a run ended by a signal gives -1.
        run.exitCode = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
        run.output = folder_.read("cwd/status");
        return run;
    }

    // True when the last status's output is one JSON document, as a parser reads it.
    bool lastOutputIsJson() const {
        // Opening the file with the ascii encoding makes json.load fail on any byte above 0x7F as
        // well. A zero status therefore means valid JSON that is also plain ASCII.
        const std::string command =
            "python3 -c 'import json, sys; json.load(open(sys.argv[1], encoding=\"ascii\"))' '" +
            (folder_.path() / "cwd" / "status").string() + "'";
        return std::system(command.c_str()) == 0;
    }

    std::string log() const { return folder_.read("quorvel-keeper.log"); }
    // Exit code 0 is OK, so this polls for a keeper whose watcher is watching.
    bool watching() const { return status("").exitCode == 0; }

    TempFolder folder_;
    std::unique_ptr<simscanner::SimulatedScanner> scanner_;
};

// No keeper has restarted anything yet, so restarts_24h is 0 in the performance part and an empty
// list in JSON. The keeper's process id must appear in both outputs.
TEST_F(StatusProcess, AKeeperWhoseWatcherWritesStepLogsIsOkInPlainTextAndJson) {
    auto running = keeper();
    // eventually polls the condition for up to 20 s. On failure, the last status output and the
    // keeper's log are printed.
    ASSERT_TRUE(eventually([&] { return watching(); }, 20s)) << status("").output << log();
    const StatusRun plain = status("");
    EXPECT_TRUE(std::regex_match(
        plain.firstLine(),
        std::regex("QUORVEL OK - watching \"Model X100\", last step log [0-9]+ s ago \\| "
                   "step_log_age=[0-9]+s restarts_24h=0")))
        << plain.output;
    EXPECT_TRUE(
        plain.has("Keeper:            process " + std::to_string(running->id()) + ", since "))
        << plain.output;
    EXPECT_TRUE(plain.has("Step-1 log:        ")) << plain.output;
    EXPECT_TRUE(plain.has("Step-2 log:        none\n")) << plain.output;

    const StatusRun json = status("--json");
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_TRUE(json.has("{\"status\": \"OK\", \"exit_code\": 0, ")) << json.output;
    EXPECT_TRUE(json.has("\"keeper\": {\"pid\": " + std::to_string(running->id()) + ", "))
        << json.output;
    EXPECT_TRUE(json.has("\"scan_source\": \"Model X100\"")) << json.output;
    EXPECT_TRUE(json.has("\"restarts_24h\": []}\n")) << json.output;
    EXPECT_TRUE(lastOutputIsJson()) << json.output;
}

// The first "watcher N started" line in the log names the first watcher; killing it with SIGKILL
// is an abnormal end. Exit code 1 alone would also match a pending restart, so the poll also
// requires a watcher process again.
TEST_F(StatusProcess, AWatcherThatEndedAbnormallyWithinTheHourIsAWarning) {
    auto running = keeper();
    ASSERT_TRUE(eventually([&] { return watching(); }, 20s)) << log();
    // The first match is the earliest watcher in the log, which is the one running before the
    // kill.
    const std::regex startedLine("watcher ([0-9]+) started: ");
    std::smatch first;
    const std::string before = log();
    ASSERT_TRUE(std::regex_search(before, first, startedLine));
    ::kill(static_cast<pid_t>(std::stol(first[1])), SIGKILL);
    ASSERT_TRUE(eventually(
        [&] { return status("").exitCode == 1 && status("").has("Watcher:           process"); },
        20s))
        << status("").output << log();
    const StatusRun plain = status("");
    EXPECT_TRUE(plain.has("but restarted within the hour (watcher " + std::string(first[1]) +
                          " ended: signal SIGKILL after "))
        << plain.output;
    // Exactly one restart is expected in the last 24 hours: the end caused by the kill above.
    EXPECT_TRUE(plain.has("Restarts in 24 h:  1\n")) << plain.output;
    const StatusRun json = status("--json");
    EXPECT_TRUE(json.has("\"restarts_24h\": [{\"time\": ")) << json.output;
    EXPECT_TRUE(json.has("\"watcher_pid\": " + std::string(first[1]) +
                         ", \"end\": \"signal SIGKILL after "))
        << json.output;
    EXPECT_TRUE(lastOutputIsJson()) << json.output;
}

// Paper is set before the keeper starts, and the test waits up to 30 s for the status to report
// the pause. While paused, exit code 0 and a step-2 log are expected.
TEST_F(StatusProcess, WhileTheScanningProgramRunsTheWatcherIsPausedAndThatIsOk) {
    scanner_->setPaper(true);
    auto running = keeper();
    ASSERT_TRUE(eventually([&] { return status("").has("paused for the scanning program"); }, 30s))
        << status("").output << log();
    const StatusRun plain = status("");
    EXPECT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_TRUE(plain.has("Scanning program:  running (the watcher waits for it)\n"));
    EXPECT_TRUE(plain.has("Step-2 log:        ")) << plain.output;
    EXPECT_FALSE(plain.has("Step-2 log:        none")) << plain.output;
    EXPECT_TRUE(status("--json").has("\"paused_for_scanning_program\": true"));
    // The scanning program outlives the watcher; it is ended here so that no process stays.
    ASSERT_TRUE(eventually([&] { return !folder_.read("tesk.pid").empty(); }, 5s));
    ::kill(static_cast<pid_t>(std::stol(folder_.read("tesk.pid"))), SIGKILL);
}

// Step logs are written by hand with no process running. Status exit 2 is CRITICAL, and the newest
// step-2 log is named. The step-1 log tesk_1080005.log is quoted with its line.
TEST_F(StatusProcess, WithoutAKeeperItSaysSoAndStillReportsTheStepLogs) {
    folder_.write("tesk_1080000.log", "Checking scanner\r\n");
    folder_.write("tesk_2080000.log", "Paper detect, start scanning\r\n");
    folder_.write("tesk_1080005.log", "Quorvel: the TWAIN source refused to open\r\n");
    const StatusRun plain = status("");
    EXPECT_EQ(plain.exitCode, 2);
    EXPECT_TRUE(std::regex_search(
        plain.firstLine(), std::regex("^QUORVEL CRITICAL - not running: no keeper and no watcher, "
                                      "last step log [0-9]+ s ago \\| step_log_age=")))
        << plain.output;
    EXPECT_TRUE(plain.has("Keeper:            none runs for this folder\n")) << plain.output;
    EXPECT_TRUE(plain.has("(tesk_2080000.log)\n")) << plain.output;
    EXPECT_TRUE(plain.has(" tesk_1080005.log: Quorvel: the TWAIN source refused to open\n"))
        << plain.output;
    const StatusRun json = status("--json");
    EXPECT_EQ(json.exitCode, 2);
    EXPECT_TRUE(json.has("\"keeper\": null, \"watcher\": null")) << json.output;
    EXPECT_TRUE(json.has("\"step2_log\": {\"file\": \"tesk_2080000.log\"")) << json.output;
    EXPECT_TRUE(lastOutputIsJson()) << json.output;

    // The watcher started by hand, without a keeper: watching, and said so.
    auto watcher = std::make_unique<ChildProcess>(
        (folder_.path() / "quorvel").string(), std::vector<std::string>{"x"},
        (folder_.path() / "cwd").string(), (folder_.path() / "cwd" / "watcher-stderr").string());
    // Once the watcher runs on its own, the status turns to exit 0 and says there is no keeper.
    ASSERT_TRUE(eventually([&] { return status("").exitCode == 0; }, 20s)) << status("").output;
    EXPECT_TRUE(status("").has("(no keeper: the watcher runs on its own)"));
    EXPECT_TRUE(status("").has("Watcher:           process " + std::to_string(watcher->id())));
}

// The program folder keeps traversal for everyone. The keeper copy becomes readable and runnable
// by others, and cwd is opened fully so another user can write the status file. Owner read is then
// removed, so the folder can be entered but not listed.
TEST_F(StatusProcess, AFolderThatCannotBeReadIsUnknown) {
    // The folder can be passed through but not listed; root reads any folder, so the status
    // then runs as nobody.
    std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_exec);
    std::filesystem::permissions(
        folder_.path() / "quorvel-keeper",
        std::filesystem::perms::others_exec | std::filesystem::perms::others_read,
        std::filesystem::perm_options::add);
    std::filesystem::permissions(folder_.path() / "cwd", std::filesystem::perms::all);
    std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::remove);
    // Permission bits do not stop root, so under effective uid 0 the status runs as uid and gid
    // 65534 with no groups.
    const std::string asAnother =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const StatusRun run = status("", asAnother);
    // Exit code 3 is UNKNOWN, and the first line carries the read error.
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_TRUE(std::regex_search(run.firstLine(),
                                  std::regex("^QUORVEL UNKNOWN - cannot read the folder .*: "
                                             "Permission denied \\| ")))
        << run.output;
    EXPECT_TRUE(status("--json", asAnother).has("{\"status\": \"UNKNOWN\", \"exit_code\": 3, "));
    // Read permission is restored so the folder can be listed again when it is removed.
    std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_all);
}

}  // namespace
