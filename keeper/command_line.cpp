#include "keeper/command_line.h"

namespace keeper {

KeeperCommand parseCommandLine(const std::vector<std::string>& arguments) {
    KeeperCommand command;
    const std::string first = arguments.empty() ? std::string() : arguments.front();
    if (first == "--stop") {
        command.kind = KeeperCommand::Kind::Stop;
    } else if (first == "--status") {
        command.kind = KeeperCommand::Kind::Status;
        command.json = arguments.size() == 2 && arguments[1] == "--json";
        if (arguments.size() > 2 || (arguments.size() == 2 && !command.json)) {
            command.kind = KeeperCommand::Kind::Invalid;
            command.error = "--status takes no other argument than --json";
        }
        return command;
    } else if (first == "--protect-programs") {
        if (arguments.size() != 2 || arguments[1].empty()) {
            command.kind = KeeperCommand::Kind::Invalid;
            command.error = "--protect-programs takes one argument, the folder";
        } else {
            command.kind = KeeperCommand::Kind::ProtectPrograms;
            command.folder = arguments[1];
        }
        return command;
    } else if (first == "--version") {
        command.kind = KeeperCommand::Kind::Version;
    } else if (first == "--help" || first == "-h") {
        command.kind = KeeperCommand::Kind::Help;
    } else {
        command.watcherArguments = arguments;
        return command;
    }
    if (arguments.size() > 1) {
        command.kind = KeeperCommand::Kind::Invalid;
        command.error = first + " takes no other argument";
    }
    return command;
}

std::string usageText(const std::string& programName) {
    return "Usage: " + programName +
           " [ARG...]   start the watcher beside this program with the ARGs, and start it\n"
           "                          again whenever it ends abnormally\n"
           "       " +
           programName +
           " --stop     end the running keeper of this folder and its watcher\n"
           "       " +
           programName +
           " --status [--json]\n"
           "                          report whether this folder is watched; exit code 0 OK,\n"
           "                          1 WARNING, 2 CRITICAL, 3 UNKNOWN\n"
           "       " +
           programName +
           " --protect-programs FOLDER\n"
           "                          give the programs in FOLDER permissions that only\n"
           "                          administrators may change (Windows)\n"
           "       " +
           programName + " --version  print the version\n";
}

}  // namespace keeper
