#pragma once
// The verdict on a folder's status, with the exit codes of monitoring plugins:
//
//   0 OK        watching: a watcher runs and has written a step log within three tick
//               intervals plus the tick limit, or is paused while the scanning program runs
//   1 WARNING   watching, but the watcher ended abnormally within the last hour; or the keeper
//               is about to start it again after a short delay; or the watcher said that it
//               watches another source than ScanSource names, and has not said it ended
//   2 CRITICAL  not running, or running but not watching: no recent step log (a folder that
//               refuses them included), or a restart loop at its longest delay (also while a
//               watcher started after that delay has not yet run for the healthy run time), or a
//               fault the watcher said keeps it from seeing paper and has not said it ended
//   3 UNKNOWN   the folder cannot be read

#include <string>

#include "keeper/folder_status.h"

namespace keeper {

enum class Health { Ok = 0, Warning = 1, Critical = 2, Unknown = 3 };

struct Verdict {
    Health health = Health::Unknown;
    std::string reason;  // `watching "Model X100", last step log 3 s ago`
};

Verdict judge(const FolderStatus& status);

// "OK", "WARNING", "CRITICAL", "UNKNOWN"
const char* healthName(Health health);

// Seconds from the newest step log of either step to the status's time; none without one.
std::optional<long long> stepLogAge(const FolderStatus& status);

// "watcher 1234 ended: signal SIGSEGV after 3 s", "watcher not started: <failure>"
std::string restartText(const LoggedRestart& restart);

// The restarts the log shows within the last `seconds` before the status's time.
std::vector<LoggedRestart> restartsWithin(const FolderStatus& status, long long seconds);

}  // namespace keeper
