// A GUI-subsystem program run from a command prompt has no standard output; it borrows the
// prompt's console for the lines it prints, unless its output was redirected.

#include "platform/parent_console.h"

#include <cstdio>

#include "platform/win32/windows_api.h"

namespace platform {
namespace {

bool hasHandle(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void writeToParentConsole() {
    const bool output = hasHandle(STD_OUTPUT_HANDLE);
    const bool error = hasHandle(STD_ERROR_HANDLE);
    if ((output && error) || !::AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    if (!output) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (!error) {
        std::freopen("CONOUT$", "w", stderr);
    }
}

}  // namespace platform
