/*
 * Splits the keeper's arguments into a KeeperCommand in two passes. takeFolder first removes a
 * leading --folder option. parseCommand then reads the first remaining word as one of the keeper's
 * own options or, failing that, passes every remaining word to the watcher unchanged. A malformed
 * --folder returns Invalid before parseCommand runs; otherwise the folder is copied into whatever
 * command results, Invalid ones included. usageText only builds the help text.
 */
#include "keeper/command_line.h"

#include <cstddef>
#include <string_view>

namespace keeper {

namespace {

constexpr std::string_view kFolderOption = "--folder";

// Takes a leading --folder=FOLDER or --folder FOLDER off `arguments`; false when the folder is
// missing or empty.
bool takeFolder(std::vector<std::string>& arguments, std::string& folder) {
    // rfind with position 0 is a starts-with test. Without the prefix the list is left untouched
    // and this is not an error, so folder stays empty.
    if (arguments.empty() || arguments.front().rfind(kFolderOption, 0) != 0) {
        return true;
    }
    const std::string& first = arguments.front();
    std::size_t taken = 1;
    // "--folder=x" takes the text after '='. "--folder=" gives an empty folder, which is still
    // erased and then reported as false.
    if (first.size() > kFolderOption.size() && first[kFolderOption.size()] == '=') {
        folder = first.substr(kFolderOption.size() + 1);
    } else if (first == kFolderOption && arguments.size() > 1) {
        folder = arguments[1];
        taken = 2;
    } else if (first != kFolderOption) {
        return true;  // another word that starts so: the watcher's
    }
    // taken is 1 for the joined form and 2 for the separate form.
    arguments.erase(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(taken));
    return !folder.empty();
}

KeeperCommand parseCommand(const std::vector<std::string>& arguments) {
    KeeperCommand command;
    // An empty list compares as the empty string, matches no option, and becomes Keep with no
    // watcher arguments.
    const std::string first = arguments.empty() ? std::string() : arguments.front();
    if (first == "--stop") {
        command.kind = KeeperCommand::Kind::Stop;
    } else if (first == "--status") {
        command.kind = KeeperCommand::Kind::Status;
        // Status and ProtectPrograms check their own extra arguments and return early, since the
        // shared check below would reject any second word.
        command.json = arguments.size() == 2 && arguments[1] == "--json";
        if (arguments.size() > 2 || (arguments.size() == 2 && !command.json)) {
            command.kind = KeeperCommand::Kind::Invalid;
            command.error = "--status takes no other argument than --json";
        }
        return command;
    } else if (first == "--protect-programs") {
        // An empty folder argument is rejected the same as a missing one.
        if (arguments.size() != 2 || arguments[1].empty()) {
            command.kind = KeeperCommand::Kind::Invalid;
            command.error = "--protect-programs takes one argument, the folder";
        } else {
            command.kind = KeeperCommand::Kind::ProtectPrograms;
            command.protectedFolder = arguments[1];
        }
        return command;
    } else if (first == "--version") {
        command.kind = KeeperCommand::Kind::Version;
    } else if (first == "--help" || first == "-h") {
        command.kind = KeeperCommand::Kind::Help;
    } else {
        // The whole list, first word included, goes to the watcher, and the early return skips the
        // extra-argument check.
        command.watcherArguments = arguments;
        return command;
    }
    // Only Stop, Version and Help reach this check. For example, "--stop now" becomes Invalid with
    // "--stop takes no other argument".
    if (arguments.size() > 1) {
        command.kind = KeeperCommand::Kind::Invalid;
        command.error = first + " takes no other argument";
    }
    return command;
}

}  // namespace

KeeperCommand parseCommandLine(const std::vector<std::string>& arguments) {
    // Works on a copy because takeFolder erases from the front of its list.
    std::vector<std::string> rest = arguments;
    std::string folder;
    if (!takeFolder(rest, folder)) {
        KeeperCommand command;
        command.kind = KeeperCommand::Kind::Invalid;
        command.error = "--folder takes a folder: --folder=FOLDER";
        return command;
    }
    KeeperCommand command = parseCommand(rest);
    command.folder = folder;
    return command;
}

std::string usageText(const std::string& programName) {
    return "Usage: " + programName +
           " [--folder=FOLDER] [ARG...]\n"
           "                          start the watcher of the program folder with the ARGs,\n"
           "                          and start it again whenever it ends abnormally\n"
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
           programName +
           " --version  print the version\n"
           "\n"
           "--folder=FOLDER, before any of these, names the program folder (the one holding\n"
           "tesk.ini, Tesk.exe and the watcher); without it, the folder of this program.\n"
           "A folder with neither tesk.ini nor Tesk.exe is not kept: exit code 4.\n";
}

}  // namespace keeper
