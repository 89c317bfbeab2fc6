#include "platform/shell.h"

#include "platform/failure.h"
#include "platform/win32/windows_api.h"
// After windows.h, whose types it uses.
#include <shellapi.h>

namespace platform {
namespace {

// ShellExecuteA's results up to 32 are errors; those that are also system error codes (file or
// path not found, access denied, bad format) say why, the others leave it in the last error.
int startError(INT_PTR result) {
    const DWORD lastError = ::GetLastError();
    return lastError != 0 ? static_cast<int>(lastError) : static_cast<int>(result);
}

// The name as Windows looks it up, for the message.
std::string withoutTrailingBlanksAndDots(std::string path) {
    while (!path.empty() && (path.back() == ' ' || path.back() == '.')) {
        path.pop_back();
    }
    return path;
}

}  // namespace

void startProgramHidden(WindowHandle owner, const std::string& path, const std::string& argument) {
    // Windows drops the blanks and dots that end a file name, so "Tesk.exe " starts Tesk.exe.
    ::SetLastError(0);
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteA(
        win32::toHwnd(owner), "open", path.c_str(), argument.c_str(), nullptr, SW_HIDE));
    if (result <= 32) {
        throw Failure(cannotStartMessage(withoutTrailingBlanksAndDots(path), startError(result)));
    }
}

// ShellExecuteA hands back no process; the window-title guard is the guard on Windows.
bool lastStartedProgramRunning() {
    return false;
}

}  // namespace platform
