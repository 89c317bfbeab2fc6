#pragma once
// Ending the process from wherever it is stuck.

#include <string_view>

namespace platform {

// Ends the process at once with `code`: no destructors, no handlers at exit, no library
// unloading (a hung driver may hold what those would wait for).
[[noreturn]] void endProcessNow(int code);

// Makes a crash end the process at once, with no dialog waiting for a click. Win32: no
// error-reporting box or debugger prompt (error mode), and an unhandled-exception filter, an
// abort handler and the C runtime's invalid-parameter handler that call `onCrash` with a
// description of the crash and then end the process with kExitDriverCrash. POSIX: nothing to
// do; the default death by the signal is what the keeper sees.
void endProcessOnCrash(void (*onCrash)(std::string_view description));

}  // namespace platform
