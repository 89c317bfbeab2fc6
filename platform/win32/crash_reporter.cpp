// The crash reporter on Win32. The watcher runs unattended, so nothing here may wait for a
// person: the failure goes as one line to standard error, where a console or a redirection
// keeps it, and to the debugger's output, where a debugger or a system log viewer shows it.

#include "platform/crash_reporter.h"

#include <cstdio>
#include <string>

#include "platform/win32/windows_api.h"

namespace platform {

void reportCrash(std::string_view message, LinePriority) {
    const std::string line = "quorvel: " + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    ::OutputDebugStringA(line.c_str());
}

}  // namespace platform
