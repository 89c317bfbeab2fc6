/*
 * Makes a path prefix from the folder, adding a backslash unless the folder already ends in either
 * slash. Each listed file is then protected in turn, and the loop goes on after a failure so that
 * every file gets a line.
 */
#include "keeper/protect_command.h"

#include "platform/file_protection.h"

namespace keeper {

int protectPrograms(const std::string& folder, std::ostream& out, std::ostream& errors) {
    std::string prefix = folder;
    // An empty folder leaves the prefix empty, so the names stay relative to the current
    // directory.
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') {
        prefix += '\\';
    }
    int status = 0;
    for (const char* name : kProtectedFiles) {
        const std::string path = prefix + name;
        const std::string failure = platform::protectFile(path);
        if (failure.empty()) {
            out << "protected " << path << "\n";
        } else {
            errors << failure << "\n";
            // One failure makes the result 1, but the files after it are still tried.
            status = 1;
        }
    }
    return status;
}

}  // namespace keeper
