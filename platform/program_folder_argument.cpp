/*
 * Turns a folder named on the command line into the form programFolder() gives, and tells whether
 * a folder holds the program's files.
 */
#include "platform/program_folder_argument.h"

#include <filesystem>
#include <system_error>

#include "platform/program_folder.h"

namespace platform {

std::string programFolderOrDefault(const std::string& given) {
    if (given.empty()) {
        return programFolder();
    }
    std::error_code ignored;
    std::filesystem::path folder = std::filesystem::absolute(given, ignored).lexically_normal();
    // absolute() gives an empty path when it fails, and the given text is then kept as it is.
    if (folder.empty()) {
        folder = given;
    }
    // Appending an empty name ends the path with exactly one separator.
    return (folder / "").string();
}

bool isProgramFolder(const std::string& folder) {
    std::error_code ignored;
    return std::filesystem::exists(folder + "tesk.ini", ignored) ||
           std::filesystem::exists(folder + "Tesk.exe", ignored);
}

}  // namespace platform
