#pragma once
// The keeper's loop: start the watcher, copy what it writes to standard error into the log,
// and when it ends, either end too or start it again after the restart policy's delay.

#include <chrono>
#include <string>
#include <vector>

#include "keeper/keeper_events.h"
#include "keeper/keeper_log.h"

namespace keeper {

// How long a watcher asked to stop gets before it is killed; the whole stop stays within 3 s.
inline constexpr std::chrono::milliseconds kGraceBeforeKill{1500};

// Runs until the watcher ends normally, the desktop session ends, or a stop request comes;
// returns the reason, for the log. The watcher's starts, its abnormal ends and a restart loop go
// to `events` as well.
std::string supervise(const std::string& program, const std::vector<std::string>& arguments,
                      KeeperLog& log, EventReporter& events);

}  // namespace keeper
