#pragma once
// What `quorvel-keeper --status` finds in a program folder, gathered by reading only: the
// keeper's lock file without taking the lock, the keeper's log and its older file, the folder's
// listing of step logs (the newest ones by their time; only a few that may hold a failure are
// opened), tesk.ini, and the system's list of processes.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "keeper/keeper_log_reader.h"
#include "platform/local_time.h"

namespace keeper {

// The watcher ticks every five seconds.
inline constexpr std::chrono::seconds kTickInterval{5};
inline constexpr std::chrono::seconds kDefaultTickLimit{300};
inline constexpr const char* kTickLimitVariable = "QUORVEL_TICK_LIMIT_S";
// At most this many step logs that may hold a failure are opened, the newest first.
inline constexpr std::size_t kFailureLogsRead = 100;

struct RunningProcess {
    long id = 0;
    std::optional<platform::LocalTime> since;
};

struct StepLogFile {
    std::string name;
    platform::LocalTime written;
};

struct StepLogFailure {
    StepLogFile file;
    std::string line;  // "Quorvel: ...", the lines of the file joined by blanks
};

struct FolderStatus {
    std::string folder;
    platform::LocalTime now;
    std::string unreadable;  // why the folder cannot be read; empty when it can
    std::optional<RunningProcess> keeper;
    std::optional<RunningProcess> watcher;
    bool scanningProgramRuns = false;
    KeeperLogSummary keeperLog;
    std::optional<StepLogFile> newestStepOne;
    std::optional<StepLogFile> newestStepTwo;
    std::optional<StepLogFailure> lastFailure;
    std::optional<std::string> scanSource;  // none when tesk.ini or its ScanSource line is missing
    std::chrono::seconds tickLimit = kDefaultTickLimit;
};

struct ProgramNames {
    std::string watcher;          // "quorvel", "Quorvel.exe"
    std::string scanningProgram;  // "Tesk.exe"
    std::string lockFile;         // "quorvel-keeper.lock"
};

FolderStatus gatherFolderStatus(const std::string& folder, const ProgramNames& names);

// The tick limit the watcher takes from the environment: a whole number of seconds from 1 to
// 86,400, the default for anything else.
std::chrono::seconds tickLimitFrom(const char* value);

// The value of the first `ScanSource=` line, the name's letter case aside; none without one.
std::optional<std::string> scanSourceIn(std::string_view settings);

}  // namespace keeper
