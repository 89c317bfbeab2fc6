// The folder listing on Win32: FindFirstFileEx and FindNextFile, which give each file's size and
// last-write time with its name.

#include "platform/folder_listing.h"

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

bool matches(std::string_view name, std::string_view prefix, std::string_view suffix) {
    return name.size() >= prefix.size() + suffix.size() &&
           name.substr(0, prefix.size()) == prefix &&
           name.substr(name.size() - suffix.size()) == suffix;
}

LocalTime toLocalTime(const FILETIME& time) {
    FILETIME local{};
    SYSTEMTIME parts{};
    if (!::FileTimeToLocalFileTime(&time, &local) || !::FileTimeToSystemTime(&local, &parts)) {
        return {};
    }
    return {parts.wYear, parts.wMonth, parts.wDay, parts.wHour, parts.wMinute, parts.wSecond};
}

}  // namespace

std::vector<ListedFile> listFiles(const std::string& folder, std::string_view prefix,
                                  std::string_view suffix) {
    // The pattern also matches short 8.3 names; each long name is checked again below. The
    // basic information leaves the short names out, and the large fetch asks the file system
    // for many entries per call: a folder of step logs holds many thousands.
    const std::string pattern = folder + std::string(prefix) + "*" + std::string(suffix);
    WIN32_FIND_DATAA found{};
    const HANDLE search =
        ::FindFirstFileExA(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                           FIND_FIRST_EX_LARGE_FETCH);
    std::vector<ListedFile> files;
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) {
            return files;
        }
        throw Failure("cannot read the folder " + folder + ": " +
                      systemErrorText(static_cast<int>(error)));
    }
    do {
        const std::string_view name(found.cFileName);
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                0 &&
            matches(name, prefix, suffix)) {
            const std::uintmax_t size =
                (static_cast<std::uintmax_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
            files.push_back({std::string(name), size, toLocalTime(found.ftLastWriteTime)});
        }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return files;
}

}  // namespace platform
