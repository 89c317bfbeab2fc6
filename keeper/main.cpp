// quorvel-keeper: keeps the watcher running. It starts the watcher beside it, and starts it
// again whenever it ends abnormally (a crash, the tick watchdog, a signal); it holds no TWAIN
// code, so no scanner driver can bring it down.

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keeper/command_line.h"
#include "keeper/keeper_log.h"
#include "keeper/log_lines.h"
#include "keeper/protect_command.h"
#include "keeper/status_command.h"
#include "keeper/stop_command.h"
#include "keeper/supervisor.h"
#include "platform/instance_lock.h"
#include "platform/journal_priority.h"
#include "platform/library_search.h"
#include "platform/local_time.h"
#include "platform/parent_console.h"
#include "platform/process_id.h"
#include "platform/program_folder_argument.h"
#include "platform/stop_signal.h"

namespace {

// Also used as the prefix of each message on standard output and error, in the version line and in
// the usage text.
constexpr const char* kKeeperName = "quorvel-keeper";
// Joined to the folder by plain concatenation, like the watcher's file name and the log's name, so
// the folder text serves as a path prefix.
constexpr const char* kLockFileName = "quorvel-keeper.lock";
#ifdef _WIN32
constexpr const char* kWatcherFileName = "Quorvel.exe";
#else
constexpr const char* kWatcherFileName = "quorvel";
#endif

// The keeper's own failures, and a command line it does not understand, are errors for the
// journal, where a unit's standard error goes.
void complain(const std::string& message) {
    // std::endl flushes, so the complaint reaches the journal even when the process ends right
    // after.
    std::cerr << platform::journalPrefix(platform::LinePriority::Error) << kKeeperName << ": "
              << message << std::endl;
}

int fail(const std::string& message) {
    complain(message);
    return 1;
}

// Exit code for a folder that is no program folder: the keeper writes nothing there.
constexpr int kExitNotAProgramFolder = 4;

// A failure to stop is a complaint and exit code 1. Success prints one of two lines, chosen by
// whether `stopped` was set.
int stop(const std::string& folder) {
    std::string error;
    std::optional<long> stopped;
    if (keeper::stopRunningKeeper(folder + kLockFileName, stopped, error) != 0) {
        return fail(error);
    }
    std::cout << kKeeperName << ": "
              << (stopped ? "stopped the keeper of " + folder + " (process " +
                                std::to_string(*stopped) + ") and its watcher"
                          : "no keeper runs for " + folder)
              << std::endl;
    return 0;
}

int keep(const std::string& folder, const std::vector<std::string>& arguments) {
    // Listening starts before the lock is taken. A keeper that --stop can already find through the
    // lock can then also receive its request.
    platform::listenForStopRequests();
    const std::unique_ptr<platform::InstanceLock> lock =
        platform::InstanceLock::acquire(folder + kLockFileName);
    // A null lock means another process holds it. A keeping keeper has no console so far, so it
    // attaches to its parent's console here to make the failure visible.
    if (!lock) {
        platform::writeToParentConsole();
        // The holder can be unknown, for example for a keeper that has just taken the lock and not
        // yet written its id. The message then leaves the process out.
        const auto holder = platform::instanceLockHolder(folder + kLockFileName);
        return fail("a keeper already runs for " + folder +
                    (holder ? " (process " + std::to_string(*holder) + ")" : std::string()));
    }
    keeper::KeeperLog log(folder + std::string(keeper::kLogFileName), platform::localTime);
    keeper::EventReporter events = keeper::systemEventReporter();
    const long keeperId = platform::currentProcessId();
    log.write(keeper::keeperStartedLine(keeperId));
    // Blocks until the watcher ends normally, the desktop session ends or a stop is requested, and
    // returns which of these happened as text.
    const std::string reason = keeper::supervise(folder + kWatcherFileName, arguments, log, events);
    const std::string ended = keeper::keeperEndedLine(keeperId, reason);
    log.write(ended);
    events.report(keeper::KeeperEvent::KeeperStopped, ended);
    // The keeper exits with 0 whatever reason supervise gave.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::limitLibrarySearch();
    const keeper::KeeperCommand command =
        keeper::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // Every command but Keep attaches to the parent's console at once, because each of them prints
    // its result there.
    if (command.kind != keeper::KeeperCommand::Kind::Keep) {
        platform::writeToParentConsole();
    }
    try {
        const std::string folder = platform::programFolderOrDefault(command.folder);
        // Only Keep requires a program folder; the other commands go on with whatever folder was
        // given or found, and a missing one ends with exit code 4.
        if (command.kind == keeper::KeeperCommand::Kind::Keep &&
            !platform::isProgramFolder(folder)) {
            platform::writeToParentConsole();
            complain(folder + " holds neither tesk.ini nor Tesk.exe, so it is no program folder: " +
                     "give the folder of Tesk.exe with --folder=FOLDER, or put " + kKeeperName +
                     " there");
            return kExitNotAProgramFolder;
        }
        switch (command.kind) {
            case keeper::KeeperCommand::Kind::Version:
                std::cout << kKeeperName << " " << QUORVEL_VERSION << std::endl;
                return 0;
            case keeper::KeeperCommand::Kind::Help:
                std::cout << keeper::usageText(kKeeperName) << std::flush;
                return 0;
            case keeper::KeeperCommand::Kind::Invalid:
                complain(command.error);
                // Exit code 2 is kept for a command line that could not be parsed.
                return 2;
            case keeper::KeeperCommand::Kind::Stop:
                return stop(folder);
            case keeper::KeeperCommand::Kind::Status:
                // The status command's exit code is the health it found, 0 to 3.
                return keeper::reportStatus(folder, {kWatcherFileName, "Tesk.exe", kLockFileName},
                                            command.json, std::cout);
            case keeper::KeeperCommand::Kind::ProtectPrograms:
                // Uses the folder named after --protect-programs, not the program folder that was
                // looked up above.
                return keeper::protectPrograms(command.protectedFolder, std::cout, std::cerr);
            case keeper::KeeperCommand::Kind::Keep:
                return keep(folder, command.watcherArguments);
        }
    } catch (const std::exception& failure) {
        // An exception from the folder lookup or from any command ends the program through fail,
        // with exit code 1.
        return fail(failure.what());
    }
    // Reached only when `kind` holds a value that none of the cases names.
    return 1;
}
