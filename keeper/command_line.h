#pragma once
// The keeper's command line:
//
//   quorvel-keeper [ARG...]     start the watcher with the ARGs and keep it running
//   quorvel-keeper --stop       end the running keeper of this folder and its watcher
//   quorvel-keeper --status     report whether this folder is watched (--status --json: as JSON)
//   quorvel-keeper --protect-programs FOLDER
//                               give the programs in FOLDER permissions only administrators
//                               may change (keeper/protect_command.h)
//   quorvel-keeper --version    print "quorvel-keeper <version>"
//   quorvel-keeper --help       print this usage
//
// Each may be preceded by --folder=FOLDER (or --folder FOLDER): the program folder to keep, stop
// or report on, instead of the keeper's own folder.
// --stop, --status, --version and --help are options only as the first argument after it
// (--status may be followed by --json, the others by nothing); anything else goes to the watcher
// as it is.

#include <string>
#include <vector>

namespace keeper {

struct KeeperCommand {
    enum class Kind {
        Keep,
        Stop,
        Status,
        ProtectPrograms,
        Version,
        Help,
        Invalid
    } kind = Kind::Keep;
    std::vector<std::string> watcherArguments;  // Keep
    bool json = false;                          // Status
    std::string protectedFolder;                // ProtectPrograms
    std::string error;                          // Invalid
    std::string folder;  // given with --folder; empty: the keeper's own folder
};

KeeperCommand parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText(const std::string& programName);

}  // namespace keeper
