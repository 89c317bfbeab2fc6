#pragma once
// The lines of quorvel-keeper.log. Each starts with the local time and who it is about:
//
//   2026-12-13 04:05:06 keeper 1200 started
//   2026-12-13 04:05:06 watcher 1234 started: /opt/tesk/quorvel x
//   2026-12-13 04:05:07 watcher 1234 stderr: quorvel: <what the watcher wrote>
//   2026-12-13 04:05:09 watcher 1234 ended: signal SIGSEGV after 3 s; restart in 1 s
//   2026-12-13 04:10:00 watcher 1240 ended: exit code 3 (tick watchdog) after 302 s; restart in 2 s
//   2026-12-13 04:12:00 watcher 1250 ended: exit code 0 (normal end) after 120 s
//   2026-12-13 04:12:00 keeper 1200 ended: the watcher ended normally

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/child_process.h"
#include "platform/local_time.h"

namespace keeper {

// "YYYY-MM-DD HH:MM:SS"
std::string timeStamp(const platform::LocalTime& time);

// "exit code 3 (tick watchdog)", "signal SIGSEGV", "exit code 0xC0000005 (access violation)".
std::string describeEnd(const platform::ProcessEnd& end);

std::string keeperStartedLine(long keeperId);
std::string keeperEndedLine(long keeperId, std::string_view reason);
std::string watcherStartedLine(long watcherId, const std::string& program,
                               const std::vector<std::string>& arguments);
std::string watcherNotStartedLine(std::string_view failure, std::chrono::milliseconds retryIn);
// `restartIn` is left out when the keeper does not restart.
std::string watcherEndedLine(long watcherId, const platform::ProcessEnd& end,
                             std::chrono::milliseconds runTime);
std::string watcherEndedLine(long watcherId, const platform::ProcessEnd& end,
                             std::chrono::milliseconds runTime,
                             std::chrono::milliseconds restartIn);
std::string watcherErrorLine(long watcherId, std::string_view text);

// Takes the complete lines out of `pending` (without their line ends), leaving an incomplete
// last line there; with `all`, the incomplete line too.
std::vector<std::string> takeLines(std::string& pending, bool all);

}  // namespace keeper
