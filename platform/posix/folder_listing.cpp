// The folder listing on POSIX: readdir, and the size and time of each matching name from
// fstatat on the open folder, without following links.

#include "platform/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <memory>

#include "platform/failure.h"
#include "platform/files.h"

namespace platform {
namespace {

// The prefix and the suffix may not overlap: "ab" with prefix "ab" and suffix "b" fails, since 2 <
// 3, while "ab" with "a" and "b" passes. Empty prefix and suffix match every name.
bool matches(std::string_view name, std::string_view prefix, std::string_view suffix) {
    return name.size() >= prefix.size() + suffix.size() &&
           name.substr(0, prefix.size()) == prefix &&
           name.substr(name.size() - suffix.size()) == suffix;
}

// The result holds calendar values: the year 1900-based tm_year plus 1900, and the 0-based month
// plus 1.
LocalTime toLocalTime(time_t seconds) {
    tm local{};
    ::localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

std::vector<ListedFile> listFiles(const std::string& folder, std::string_view prefix,
                                  std::string_view suffix) {
    // closedir runs on every way out, including a throw from the loop.
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), ::closedir);
    if (!directory) {
        throw Failure("cannot read the folder " + folder + ": " + systemErrorText(errno));
    }
    std::vector<ListedFile> files;
    errno = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name(entry->d_name);
        struct stat status {};
        // Names are stat'ed relative to the open folder, without following links. A link, a
        // subfolder (".", ".." included), or a name gone since readdir is skipped rather than
        // reported.
        if (!matches(name, prefix, suffix) ||
            ::fstatat(::dirfd(directory.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode)) {
            continue;
        }
        // Entries come in readdir's order, unsorted.
        files.push_back({std::string(name), static_cast<std::uintmax_t>(status.st_size),
                         toLocalTime(status.st_mtime)});
    }
    return files;
}

}  // namespace platform
