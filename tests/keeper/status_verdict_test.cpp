// The verdict of the status command and the facts it stands on: the keeper's log read back,
// ages in local time, the settings line, and the JSON text.

#include <gtest/gtest.h>

#include "case_name.h"

#include "keeper/civil_time.h"
#include "keeper/keeper_log_reader.h"
#include "keeper/status_report.h"
#include "keeper/status_verdict.h"

namespace {

using keeper::FolderStatus;
using keeper::Health;

// Fixed noon reference; every time in these cases is a number of seconds before it, on the same
// date.
constexpr platform::LocalTime kNow{2026, 12, 13, 12, 0, 0};

// Subtracts from noon's 43200 seconds of the day without changing the date, so ages must stay
// within 12 hours. Example: 3599 gives 39601 s of day, which is 11:00:01; 7200 gives 10:00:00.
platform::LocalTime secondsBefore(long long seconds) {
    platform::LocalTime time = kNow;
    const long long ofDay = 12 * 3600 - seconds;
    time.hour = static_cast<int>(ofDay / 3600);
    time.minute = static_cast<int>(ofDay % 3600 / 60);
    time.second = static_cast<int>(ofDay % 60);
    return time;
}

// One folder situation. With the flags set, the keeper started 7200 s before now and the watcher
// 600 s before. The three ages use -1 for "absent".
struct Case {
    const char* name;
    bool keeper;
    bool watcher;
    bool scanning;
    long long stepLogAge;    // -1: none
    long long restartAge;    // -1: none
    long long pendingDelay;  // -1: no restart pending
    Health expected;
    const char* reason;  // the start of the reason
};

// A restart with no pending delay is logged with delay 1. With a pending delay, the same restart
// is pending, last and listed, as right after a watcher ended.
FolderStatus statusOf(const Case& c) {
    FolderStatus status;
    status.folder = "/opt/tesk/";
    status.now = kNow;
    status.scanSource = "Model X100";
    if (c.keeper) {
        status.keeper = keeper::RunningProcess{1200, secondsBefore(7200)};
    }
    if (c.watcher) {
        status.watcher = keeper::RunningProcess{1250, secondsBefore(600)};
    }
    status.scanningProgramRuns = c.scanning;
    if (c.stepLogAge >= 0) {
        status.newestStepOne = keeper::StepLogFile{"tesk_1115955.log", secondsBefore(c.stepLogAge)};
    }
    if (c.restartAge >= 0) {
        keeper::LoggedRestart restart{secondsBefore(c.restartAge), 1234, "signal SIGSEGV after 3 s",
                                      c.pendingDelay >= 0 ? c.pendingDelay : 1};
        status.keeperLog.restarts.push_back(restart);
        if (c.pendingDelay >= 0) {
            status.keeperLog.pendingRestart = restart;
        }
        status.keeperLog.lastRestart = restart;
    }
    return status;
}

// Prints only the case name, so gtest failure messages name the case.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class Verdict : public ::testing::TestWithParam<Case> {};

// Health must match exactly, but only the start of the reason is compared. Traced: step log 315 s
// old is OK and 316 s is CRITICAL; a restart 3599 s ago is WARNING and 3601 s is OK. A pending
// delay of 4 s is WARNING, while 300 s, or 64 s with a step log 900 s old, is CRITICAL.
TEST_P(Verdict, FollowsTheMonitoringPluginCodes) {
    const Case& c = GetParam();
    const keeper::Verdict verdict = keeper::judge(statusOf(c));
    EXPECT_EQ(verdict.health, c.expected) << verdict.reason;
    EXPECT_EQ(verdict.reason.substr(0, std::string(c.reason).size()), c.reason);
}

// The recent limit is three tick intervals plus the tick limit: 15 + 300 s.
INSTANTIATE_TEST_SUITE_P(
    , Verdict,
    ::testing::Values(
        Case{"watching", true, true, false, 5, -1, -1, Health::Ok,
             "watching \"Model X100\", last step log 5 s ago"},
        Case{"at the recent limit", true, true, false, 315, -1, -1, Health::Ok, "watching"},
        Case{"past the recent limit", true, true, false, 316, -1, -1, Health::Critical,
             "running but not watching: last step log 316 s ago (limit 315 s)"},
        Case{"no step log at all", true, true, false, -1, -1, -1, Health::Critical,
             "running but not watching: no step log"},
        Case{"paused for the scanning program", true, true, true, 3000, -1, -1, Health::Ok,
             "paused for the scanning program, watching \"Model X100\""},
        Case{"restarted within the hour", true, true, false, 5, 3599, -1, Health::Warning,
             "watching \"Model X100\", last step log 5 s ago, but restarted within the hour "
             "(watcher 1234 ended: signal SIGSEGV after 3 s)"},
        Case{"restarted over an hour ago", true, true, false, 5, 3601, -1, Health::Ok, "watching"},
        Case{"a watcher without a keeper", false, true, false, 5, -1, -1, Health::Ok,
             "watching \"Model X100\", last step log 5 s ago (no keeper: the watcher runs on "
             "its own)"},
        Case{"nothing runs", false, false, false, 5, -1, -1, Health::Critical,
             "not running: no keeper and no watcher, last step log 5 s ago"},
        Case{"a keeper without a watcher", true, false, false, 5, -1, -1, Health::Critical,
             "the keeper runs but no watcher"},
        Case{"about to restart", true, false, false, 5, 2, 4, Health::Warning,
             "restarting: watcher 1234 ended: signal SIGSEGV after 3 s, restart in 4 s"},
        Case{"a restart loop at its longest delay", true, false, false, 5, 2, 300, Health::Critical,
             "restart loop at its longest delay: watcher 1234 ended"},
        Case{"restarting long after the last step log", true, false, false, 900, 2, 64,
             Health::Critical, "not watching: watcher 1234 ended"}),
    testing_support::PrintedCaseName());

// With unreadable set, the verdict is UNKNOWN. The plain line is "QUORVEL UNKNOWN - " and the
// message, then " | " and the performance data, cut here at 80 characters.
TEST(VerdictOfAFolder, ThatCannotBeReadIsUnknown) {
    FolderStatus status;
    status.unreadable = "cannot read the folder /opt/tesk/: Permission denied";
    const keeper::Verdict verdict = keeper::judge(status);
    EXPECT_EQ(verdict.health, Health::Unknown);
    EXPECT_EQ(keeper::plainStatus(status, verdict).substr(0, 80),
              "QUORVEL UNKNOWN - cannot read the folder /opt/tesk/: Permission denied | step_lo");
}

// Traced: 300 s of delay plus ten minutes (600 s) of running makes 900 s. Before 900 s the folder
// is CRITICAL. From 900 s it is WARNING, because the restart is still within the hour. At 4000 s,
// over an hour ago, it is OK.
TEST(VerdictOfAFolder, WhoseWatcherRunsAgainAfterTheLongestDelayIsInTheLoopUntilHealthy) {
    // Healthy after ten minutes of running, which starts when the delay of 300 s is over.
    for (const auto& [restartAge, expected] :
         {std::pair{60LL, Health::Critical}, std::pair{899LL, Health::Critical},
          std::pair{900LL, Health::Warning}, std::pair{4000LL, Health::Ok}}) {
        // The restart is set as last but not pending, so the watcher counts as running again after
        // it.
        FolderStatus status = statusOf({"", true, true, false, 5, -1, -1, Health::Ok, ""});
        const keeper::LoggedRestart restart{secondsBefore(restartAge), 1234,
                                            "signal SIGSEGV after 3 s", 300};
        status.keeperLog.restarts.push_back(restart);
        status.keeperLog.lastRestart = restart;
        const keeper::Verdict verdict = keeper::judge(status);
        EXPECT_EQ(verdict.health, expected) << restartAge << ": " << verdict.reason;
        if (expected == Health::Critical) {
            EXPECT_EQ(verdict.reason,
                      "restart loop at its longest delay: the watcher runs again after watcher "
                      "1234 ended: signal SIGSEGV after 3 s, restart in 300 s");
        }
    }
}

// A step log 400 s old is past the 315 s limit. The watcher's last message, 395 s ago, is appended
// after "; the watcher said: " with its bytes unchanged, including the one above 0x7F.
TEST(VerdictOfAFolder, ThatRefusesStepLogsQuotesTheWatcher) {
    FolderStatus status = statusOf({"", true, true, false, 400, -1, -1, Health::Critical, ""});
    status.keeperLog.lastWatcherMessage =
        keeper::LoggedMessage{secondsBefore(395),
                              "quorvel: Impossible de cr\xE9"
                              "er le fichier \"/opt/tesk/tesk_1.log\""};
    EXPECT_EQ(keeper::judge(status).reason,
              "running but not watching: last step log 400 s ago (limit 315 s); the watcher "
              "said: quorvel: Impossible de cr\xE9"
              "er le fichier \"/opt/tesk/tesk_1.log\"");
}

// Both "ended … restart in N s" and "not started … retry in N s" lines count as restarts; a
// not-started one has watcherId 0 and an end of "not started: …". A line without a timestamp is
// skipped, and CRLF and LF endings both parse. The last restart here is pending because nothing
// follows it, and its delay is 4.
TEST(KeeperLogSummary, TakesRestartsThePendingOneAndTheLastWatcherMessage) {
    const keeper::KeeperLogSummary summary = keeper::summarizeKeeperLog(
        "2026-12-13 04:05:06 keeper 1200 started\r\n"
        "2026-12-13 04:05:06 watcher 1234 started: /opt/tesk/quorvel x\r\n"
        "2026-12-13 04:05:09 watcher 1234 ended: signal SIGSEGV after 3 s; restart in 1 s\r\n"
        "2026-12-13 04:05:10 watcher 1240 started: /opt/tesk/quorvel x\r\n"
        "2026-12-13 04:10:12 watcher 1240 stderr: quorvel: the tick has not ended\r\n"
        "2026-12-13 04:10:12 watcher 1240 ended: exit code 3 (tick watchdog) after 302 s; "
        "restart in 2 s\r\n"
        "a line that is no log line\n"
        "2026-12-13 04:10:14 watcher not started: no such file; retry in 4 s\n");
    ASSERT_EQ(summary.restarts.size(), 3u);
    EXPECT_EQ(summary.restarts[0].watcherId, 1234);
    EXPECT_EQ(summary.restarts[0].end, "signal SIGSEGV after 3 s");
    EXPECT_EQ(summary.restarts[0].delaySeconds, 1);
    EXPECT_EQ(summary.restarts[1].end, "exit code 3 (tick watchdog) after 302 s");
    EXPECT_EQ(summary.restarts[2].watcherId, 0);
    EXPECT_EQ(summary.restarts[2].end, "not started: no such file");
    ASSERT_TRUE(summary.pendingRestart);
    ASSERT_TRUE(summary.lastRestart);
    EXPECT_EQ(summary.lastRestart->delaySeconds, 4);
    EXPECT_EQ(summary.pendingRestart->delaySeconds, 4);
    EXPECT_EQ(keeper::restartText(*summary.pendingRestart), "watcher not started: no such file");
    ASSERT_TRUE(summary.lastWatcherMessage);
    EXPECT_EQ(summary.lastWatcherMessage->text, "quorvel: the tick has not ended");
    EXPECT_EQ(summary.lastWatcherMessage->time.minute, 10);

    // A keeper ended after a restart clears pending and last, but the restart still counts in the
    // list.
    const auto ended = keeper::summarizeKeeperLog(
        "2026-12-13 04:05:09 watcher 1234 ended: signal SIGSEGV after 3 s; restart in 1 s\n"
        "2026-12-13 04:05:09 keeper 1200 ended: stop requested\n");
    EXPECT_FALSE(ended.pendingRestart);
    EXPECT_FALSE(ended.lastRestart);
    EXPECT_EQ(ended.restarts.size(), 1u);
}

// Seconds are counted from 1970-01-01 00:00:00. In the leap year 2024, Feb 28 23:59:59 to Mar 1
// 00:00:00 is 86401 s, because Feb 29 is counted. Crossing a year end gives 10 s. parseTimeStamp
// needs a full "YYYY-MM-DD HH:MM:SS" prefix and allows text after it; it rejects month 13 and
// slashes.
TEST(CivilTime, CountsSecondsAcrossDaysMonthsAndLeapYears) {
    using keeper::civilSeconds;
    EXPECT_EQ(civilSeconds({1970, 1, 1, 0, 0, 0}), 0);
    EXPECT_EQ(civilSeconds({2024, 3, 1, 0, 0, 0}) - civilSeconds({2024, 2, 28, 23, 59, 59}), 86401);
    EXPECT_EQ(civilSeconds({2027, 1, 1, 0, 0, 5}) - civilSeconds({2026, 12, 31, 23, 59, 55}), 10);
    EXPECT_EQ(keeper::parseTimeStamp("2026-12-13 04:05:06 keeper")->second, 6);
    EXPECT_FALSE(keeper::parseTimeStamp("2026-12-13 04:05"));
    EXPECT_FALSE(keeper::parseTimeStamp("2026-13-13 04:05:06"));
    EXPECT_FALSE(keeper::parseTimeStamp("2026/12/13 04:05:06"));
}

// The key matches without regard to case and the first match wins. A section header is passed
// over, and trailing spaces stay. A missing key is nullopt; an empty value is "". For the tick
// limit, null or any rejected text gives 300 s. Rejected are 0, 86401, negatives, a unit suffix
// and digits too many to fit, while 2 and 86400 are accepted.
TEST(StatusFacts, TheScanSourceLineAndTheTickLimitAreReadAsTheWatcherReadsThem) {
    EXPECT_EQ(keeper::scanSourceIn("[x]\r\nscansource=Model X100 \r\nScanSource=other\r\n"),
              "Model X100 ");
    EXPECT_EQ(keeper::scanSourceIn("langue=ANG\n"), std::nullopt);
    EXPECT_EQ(keeper::scanSourceIn("ScanSource="), "");
    EXPECT_EQ(keeper::tickLimitFrom(nullptr).count(), 300);
    EXPECT_EQ(keeper::tickLimitFrom("2").count(), 2);
    EXPECT_EQ(keeper::tickLimitFrom("86400").count(), 86400);
    for (const char* bad : {"", "0", "86401", "-5", "5s", "99999999999999999999"}) {
        EXPECT_EQ(keeper::tickLimitFrom(bad).count(), 300) << bad;
    }
}

TEST(StatusJson, EscapesQuotesControlsAndHighBytes) {
    EXPECT_EQ(keeper::jsonString("a\"b\\c\td\xE9"), "\"a\\\"b\\\\c\\u0009d\\u00E9\"");
}

}  // namespace

// The scanner faults the watcher says once when they start and once when they end: a fault
// still open when the status looks turns a healthy folder (recent step logs, as the watcher
// keeps writing them) into CRITICAL or WARNING; its end, a new watcher or a paused watcher
// does not.
TEST(VerdictOfAFolder, WeighsTheScannerFaultTheWatcherSaidAndHasNotEnded) {
    // Watcher message texts used as faults in the cases below.
    const std::string blind =
        "quorvel: the TWAIN source \"Model X100\" cannot be opened (return code 1): is the scanner "
        "switched on, connected and free of other programs? No paper is seen until it opens";
    const std::string otherSource =
        "quorvel: ScanSource \"Model Y\" matches no listed source: \"Model X100\" is watched "
        "instead";
    // log is the rest of one log line after "watcher 1250 ", placed after that watcher's start
    // line.
    struct FaultCase {
        std::string log;  // the keeper's log, after a watcher started
        bool scanning;
        Health expected;
        std::string reasonStart;
    } cases[] = {
        {"stderr: " + blind, false, Health::Critical,
         "running but not seeing paper: the watcher said: " + blind},
        {"stderr: " + otherSource, false, Health::Warning,
         "watching \"Model X100\", last step log 5 s ago, but the watcher said: " + otherSource},
        {"stderr: " + blind +
             "\n2026-12-13 11:59:00 watcher 1250 stderr: quorvel: the TWAIN "
             "source \"Model X100\" opens again",
         false, Health::Ok, "watching"},
        {"stderr: quorvel: QUORVEL_TICK_LIMIT_S=\"abc\" is not a whole number", false, Health::Ok,
         "watching"},
        {"stderr: " + blind, true, Health::Ok, "paused for the scanning program"},
        {"stderr: " + blind + "\n2026-12-13 11:59:00 watcher 1250 started: /opt/tesk/quorvel x",
         false, Health::Ok, "watching"},
    };
    for (const FaultCase& c : cases) {
        // The step log is 5 s old, so without a fault each case would be OK. Traced: the open
        // failure is CRITICAL and the source mismatch is WARNING. A later "opens again", a new
        // start, or scanning in progress make either fault OK, and the tick-limit message is no
        // fault.
        FolderStatus status = statusOf({"", true, true, c.scanning, 5, -1, -1, Health::Ok, ""});
        // The summary replaces the one statusOf built. The watcher starts at 11:50, and its
        // message comes at 11:58, two minutes before the fixed noon.
        status.keeperLog = keeper::summarizeKeeperLog(
            "2026-12-13 11:50:00 watcher 1250 started: /opt/tesk/quorvel x\n"
            "2026-12-13 11:58:00 watcher 1250 " +
            c.log + "\n");
        const keeper::Verdict verdict = keeper::judge(status);
        EXPECT_EQ(verdict.health, c.expected) << c.log << "\n" << verdict.reason;
        EXPECT_EQ(verdict.reason.substr(0, c.reasonStart.size()), c.reasonStart) << c.log;
    }
}
