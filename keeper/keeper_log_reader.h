#pragma once
// What the status takes from quorvel-keeper.log (see log_lines.h): the watcher's abnormal ends
// and failed starts, whether a restart is still pending, the last line the watcher wrote on
// standard error, and the scanner fault it said has started and not yet ended.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/local_time.h"

namespace keeper {

struct LoggedRestart {
    platform::LocalTime time;
    long watcherId = 0;  // 0 for a watcher that could not be started
    // "signal SIGSEGV after 3 s", "exit code 3 (tick watchdog) after 302 s",
    // "not started: <failure>"
    std::string end;
    long long delaySeconds = 0;
};

struct LoggedMessage {
    platform::LocalTime time;
    std::string text;
};

struct KeeperLogSummary {
    std::vector<LoggedRestart> restarts;  // oldest first
    // The last restart, when no watcher has started and no keeper has ended since.
    std::optional<LoggedRestart> pendingRestart;
    // The last restart of the latest keeper, whether a watcher has started since or not.
    std::optional<LoggedRestart> lastRestart;
    std::optional<LoggedMessage> lastWatcherMessage;
    // The fault the latest watcher said has started and not yet said has ended.
    std::optional<LoggedMessage> openWatcherFault;
};

// Reads the lines of the log, the older file's first; lines it does not know are passed over.
KeeperLogSummary summarizeKeeperLog(std::string_view text);

}  // namespace keeper
