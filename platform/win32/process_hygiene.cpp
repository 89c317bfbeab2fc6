// Process hygiene on Win32: the system gives a GUI program no standard descriptors to take over
// and no signals for failed writes, so there is nothing to prepare. Problems go where the crash
// reporter's lines go: standard error, when the program was given one, and the debugger's output.

#include "platform/process_hygiene.h"

#include <string>

#include "platform/win32/windows_api.h"

namespace platform {

void prepareProcess() {}

void reportProblem(std::string_view message, LinePriority) {
    const std::string line = "quorvel: " + std::string(message) + "\n";
    const HANDLE standardError = ::GetStdHandle(STD_ERROR_HANDLE);
    if (standardError != nullptr && standardError != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ::WriteFile(standardError, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    ::OutputDebugStringA(line.c_str());
}

}  // namespace platform
