/*
 * Lists the folders to search for data sources and the *.ds files below each one, sorted by path.
 * The folder list comes from the environment variable when it is set, split on ':', and otherwise
 * from two fixed folders.
 */
#include "manager/source_folders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace manager {
namespace {

std::vector<std::string> splitFolders(const std::string& list) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    // Empty pieces are dropped, so "a::b:" gives {"a", "b"} and an empty list gives no folders.
    // The pass with start equal to the size takes a last piece that runs to the end.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start) {
            folders.push_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return folders;
}

bool isDataSourceFile(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    // Failing checks read as false and their error codes are ignored.
    return entry.path().extension() == ".ds" && !entry.is_symlink(error) &&
           entry.is_regular_file(error);
}

}  // namespace

std::vector<std::string> sourceFolders() {
    // A variable that is set but empty yields no folders at all, not the fixed ones.
    if (const char* configured = std::getenv(kSourceFoldersVariable); configured != nullptr) {
        return splitFolders(configured);
    }
    return {"/usr/local/lib/twain", "/usr/lib/twain"};
}

std::vector<std::string> dataSourceFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    // An error, at the start or at any step, ends the walk with what was gathered so far.
    for (; !error && walk != std::filesystem::recursive_directory_iterator();
         walk.increment(error)) {
        if (isDataSourceFile(*walk)) {
            files.push_back(walk->path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace manager
