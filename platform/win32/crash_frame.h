#pragma once
// A frame for the code that calls into scanner drivers, on Win32. The timer procedure's
// dispatch (DispatchMessage) catches every exception of a timer procedure and carries on, on
// Windows as under Wine: a driver's access violation would leave a live process that never
// ticks again. An exception handler registered inside the timer procedure sees the exception
// after the driver's own handlers (which may handle it) and before the dispatch's: a crash that
// reaches it ends the process as an unhandled exception does (platform/process_exit.h).

namespace platform::win32 {

// Runs body(context), which must not throw, inside that frame.
void runInCrashFrame(void (*body)(void*), void* context);

}  // namespace platform::win32
