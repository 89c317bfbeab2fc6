// Other processes on Win32: the system's snapshot of its processes, and for each the full path
// of its image and its creation time, asked with the least access there is.

#include "platform/running_processes.h"

#include "platform/win32/windows_api.h"

#include <tlhelp32.h>

namespace platform {
namespace {

// Closes its handle when it leaves scope; null and INVALID_HANDLE_VALUE both count as no handle,
// since OpenProcess fails with one and CreateToolhelp32Snapshot with the other.
struct Handle {
    HANDLE value;
    ~Handle() {
        if (value != nullptr && value != INVALID_HANDLE_VALUE) {
            ::CloseHandle(value);
        }
    }
};

// Empty when the process cannot be opened for limited queries or the query fails; processesRunning
// skips such processes.
std::string imagePath(DWORD id) {
    const Handle process{::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id)};
    if (process.value == nullptr) {
        return {};
    }
    char path[MAX_PATH * 2] = {};
    // Counted in characters, which are bytes for the ANSI call; on success it holds the length
    // written, without the terminator.
    DWORD length = sizeof path;
    return ::QueryFullProcessImageNameA(process.value, 0, path, &length) ? std::string(path, length)
                                                                         : std::string();
}

// Makes the caller's path absolute so it can match full image paths; a failed or too long result
// leaves the path as given.
std::string fullPath(const std::string& path) {
    char full[MAX_PATH * 2] = {};
    const DWORD length = ::GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

// Compares both strings by their lengths, ignoring case under the invariant locale.
bool samePath(const std::string& left, const std::string& right) {
    return ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, left.data(),
                            static_cast<int>(left.size()), right.data(),
                            static_cast<int>(right.size())) == CSTR_EQUAL;
}

}  // namespace

// A failed snapshot yields an empty list; so does a path that no queryable process has as its
// image.
std::vector<long> processesRunning(const std::string& path) {
    const std::string target = fullPath(path);
    std::vector<long> ids;
    const Handle snapshot{::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
    if (snapshot.value == INVALID_HANDLE_VALUE) {
        return ids;
    }
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snapshot.value, &entry); more;
         more = ::Process32Next(snapshot.value, &entry)) {
        const std::string image = imagePath(entry.th32ProcessID);
        if (!image.empty() && samePath(image, target)) {
            ids.push_back(static_cast<long>(entry.th32ProcessID));
        }
    }
    return ids;
}

std::optional<LocalTime> processStartTime(long id) {
    const Handle process{
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id))};
    DWORD exitCode = 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    FILETIME local{};
    SYSTEMTIME parts{};
    // Null for a process that cannot be opened, whose exit code is no longer STILL_ACTIVE, or
    // whose creation time cannot be read or converted to local time.
    if (process.value == nullptr || !::GetExitCodeProcess(process.value, &exitCode) ||
        exitCode != STILL_ACTIVE ||
        !::GetProcessTimes(process.value, &created, &exited, &kernel, &user) ||
        !::FileTimeToLocalFileTime(&created, &local) || !::FileTimeToSystemTime(&local, &parts)) {
        return std::nullopt;
    }
    return LocalTime{parts.wYear, parts.wMonth,  parts.wDay,
                     parts.wHour, parts.wMinute, parts.wSecond};
}

}  // namespace platform
