/*
 * Reads the wall-clock time in the system's local time zone, to whole seconds.
 */
#include "platform/local_time.h"

#include "platform/win32/windows_api.h"

namespace platform {

LocalTime localTime() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace platform
