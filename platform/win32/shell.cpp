#include "platform/shell.h"

#include "platform/win32/windows_api.h"
// After windows.h, whose types it uses.
#include <shellapi.h>

namespace platform {

void startProgramHidden(WindowHandle owner, const std::string& path, const std::string& argument) {
    // Windows drops the blanks and dots that end a file name, so "Tesk.exe " starts Tesk.exe.
    // The result is not looked at: a failed start is not reported.
    ::ShellExecuteA(win32::toHwnd(owner), "open", path.c_str(), argument.c_str(), nullptr, SW_HIDE);
}

}  // namespace platform
