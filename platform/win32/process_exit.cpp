// Ending the process on Win32, and making a crash end it with no dialog.
//
// A crash on the watcher's thread would otherwise meet, in turn: the timer procedure's
// dispatch, which on Windows swallows exceptions and lets a broken process go on; Windows Error
// Reporting, which shows a box and waits for a click; the C runtime's abort and
// invalid-parameter reports. Each is turned off or replaced here.

#include "platform/process_exit.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/exit_codes.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

void (*crashHandler)(std::string_view) = nullptr;

// SetUserObjectInformation's switch for the exceptions of timer procedures (Windows 7 on).
constexpr int kTimerProcExceptionSuppression = 7;

std::string exceptionName(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
            return "access violation";
        case EXCEPTION_ILLEGAL_INSTRUCTION:
            return "illegal instruction";
        case EXCEPTION_STACK_OVERFLOW:
            return "stack overflow";
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
            return "integer division by zero";
        case EXCEPTION_PRIV_INSTRUCTION:
            return "privileged instruction";
        case EXCEPTION_IN_PAGE_ERROR:
            return "in-page error";
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_FLT_INVALID_OPERATION:
        case EXCEPTION_FLT_OVERFLOW:
        case EXCEPTION_FLT_UNDERFLOW:
        case EXCEPTION_FLT_INEXACT_RESULT:
        case EXCEPTION_FLT_DENORMAL_OPERAND:
        case EXCEPTION_FLT_STACK_CHECK:
            return "floating-point exception";
        default:
            return "exception";
    }
}

[[noreturn]] void endAfterCrash(const std::string& description) {
    if (crashHandler != nullptr) {
        crashHandler(description);  // ends the process itself
    }
    const std::string line = "quorvel: crash: " + description + "\n";
    ::OutputDebugStringA(line.c_str());
    endProcessNow(kExitDriverCrash);
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    char text[96];
    std::snprintf(text, sizeof text, "%s (exception 0x%08lX at address %p)",
                  exceptionName(record.ExceptionCode).c_str(),
                  static_cast<unsigned long>(record.ExceptionCode), record.ExceptionAddress);
    endAfterCrash(text);
}

void onAbort(int) {
    endAfterCrash("abort");
}

void onInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, uintptr_t) {
    endAfterCrash("invalid parameter passed to the C runtime");
}

}  // namespace

void endProcessNow(int code) {
    // TerminateProcess, not ExitProcess: no DLL is told, so a driver that hangs or broke its
    // own state cannot keep the process from ending.
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
    ::ExitProcess(static_cast<UINT>(code));
}

void endProcessOnCrash(void (*onCrash)(std::string_view description)) {
    crashHandler = onCrash;
    ::SetErrorMode(::SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX |
                   SEM_NOOPENFILEERRORBOX);
    BOOL suppress = FALSE;
    ::SetUserObjectInformationW(::GetCurrentProcess(), kTimerProcExceptionSuppression, &suppress,
                                sizeof suppress);
    ::SetUnhandledExceptionFilter(onUnhandledException);
    _set_invalid_parameter_handler(onInvalidParameter);
    // abort() raises SIGABRT before it writes its message or reports the fault.
    std::signal(SIGABRT, onAbort);
}

}  // namespace platform
