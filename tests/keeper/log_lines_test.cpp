// The keeper log's lines: how an end is described, and the watcher's standard error cut into
// lines.

#include "keeper/log_lines.h"

#include <gtest/gtest.h>

#include "platform/exit_codes.h"

namespace keeper {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Each case pairs a process end (a signal flag, then a number) with the text describeEnd must
// give. A code with a known meaning gets its name in parentheses; 1, 127 and 0xC0000135 get only
// the number. The two codes above 0xC0000000 are expected in hexadecimal, and the small ones in
// decimal.
TEST(KeeperLogLines, EndsAreDescribedByCodeAndName) {
    const struct {
        platform::ProcessEnd end;
        std::string text;
    } cases[] = {
        {{false, 0}, "exit code 0 (normal end)"},
        {{false, 1}, "exit code 1"},
        {{false, 3}, "exit code 3 (tick watchdog)"},
        {{false, 4}, "exit code 4 (driver crash)"},
        {{false, 5}, "exit code 5 (desktop session ended)"},
        {{false, 127}, "exit code 127"},
        {{false, 0xC0000005u}, "exit code 0xC0000005 (access violation)"},
        {{false, 0xC0000135u}, "exit code 0xC0000135"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describeEnd(c.end), c.text);
    }
#ifndef _WIN32
    // Signal ends are checked only off Windows: with the flag true, the number is taken as a
    // signal and named, 11 as SIGSEGV and 9 as SIGKILL.
    EXPECT_EQ(describeEnd({true, 11}), "signal SIGSEGV");
    EXPECT_EQ(describeEnd({true, 9}), "signal SIGKILL");
#endif
}

// timeStamp pads each field to two digits, so 3 becomes 03. A run of 400 ms reads "less than 1 s",
// and since no delay is passed, that line has no restart part. Durations of 302 s and 2 s print as
// whole seconds.
TEST(KeeperLogLines, LinesSayWhoWhatAndWhen) {
    EXPECT_EQ(timeStamp({2026, 12, 3, 4, 5, 6}), "2026-12-03 04:05:06");
    EXPECT_EQ(keeperStartedLine(1200), "keeper 1200 started");
    EXPECT_EQ(keeperEndedLine(1200, "stop requested"), "keeper 1200 ended: stop requested");
    EXPECT_EQ(watcherStartedLine(1234, "/opt/tesk/quorvel", {"x"}),
              "watcher 1234 started: /opt/tesk/quorvel x");
    EXPECT_EQ(watcherEndedLine(1234, {false, 3}, seconds(302), seconds(2)),
              "watcher 1234 ended: exit code 3 (tick watchdog) after 302 s; restart in 2 s");
    EXPECT_EQ(watcherEndedLine(1234, {false, 0}, milliseconds(400)),
              "watcher 1234 ended: exit code 0 (normal end) after less than 1 s");
    EXPECT_EQ(watcherNotStartedLine("cannot start /x/quorvel: No such file", seconds(4)),
              "watcher not started: cannot start /x/quorvel: No such file; retry in 4 s");
    EXPECT_EQ(watcherErrorLine(1234, "quorvel: boom"), "watcher 1234 stderr: quorvel: boom");
}

// takeLines removes the complete lines from the front of pending and returns them, dropping the \n
// and any \r before it. A tail with no \n stays in pending, unless all is true; then it is
// returned as a last line. An empty line between two \n is kept as "".
TEST(KeeperLogLines, StandardErrorIsCutIntoLines) {
    const struct {
        std::string pending;
        bool all;
        std::vector<std::string> lines;
        std::string left;
    } cases[] = {
        {"", false, {}, ""},
        {"half", false, {}, "half"},
        {"half", true, {"half"}, ""},
        {"one\ntwo\n", false, {"one", "two"}, ""},
        {"one\r\ntwo\r\nthr", false, {"one", "two"}, "thr"},
        {"one\n\nthree", true, {"one", "", "three"}, ""},
    };
    for (const auto& c : cases) {
        std::string pending = c.pending;
        // The case's input is streamed on failure, so a failing case can be told apart from the
        // others.
        EXPECT_EQ(takeLines(pending, c.all), c.lines) << c.pending;
        EXPECT_EQ(pending, c.left) << c.pending;
    }
}

}  // namespace
}  // namespace keeper
