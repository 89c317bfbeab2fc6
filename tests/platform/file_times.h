#pragma once
// Dates a file's last write to noon UTC on the 15th of June of a year. On Windows the system
// call is used, because the 32-bit MinGW runtime's std::filesystem wraps years after 2106.

#include <filesystem>

#if defined(_WIN32)
#include "platform/win32/windows_api.h"
#else
#include <chrono>
#endif

namespace platform_testing {

inline bool setLastWriteYear(const std::filesystem::path& path, int year) {
#if defined(_WIN32)
    SYSTEMTIME noon{};
    noon.wYear = static_cast<WORD>(year);
    noon.wMonth = 6;
    noon.wDay = 15;
    noon.wHour = 12;
    FILETIME time{};
    const HANDLE file = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool set = file != INVALID_HANDLE_VALUE && ::SystemTimeToFileTime(&noon, &time) &&
                     ::SetFileTime(file, nullptr, nullptr, &time);
    ::CloseHandle(file);
    return set;
#else
    using namespace std::chrono;
    const sys_days day = std::chrono::year{year} / June / 15;
    std::error_code error;
    std::filesystem::last_write_time(path, file_clock::from_sys(sys_time<seconds>(day) + hours(12)),
                                     error);
    return !error;
#endif
}

}  // namespace platform_testing
