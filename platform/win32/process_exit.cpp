// Ending the process on Win32, and making a crash end it with no dialog.
//
// A crash on the watcher's thread would otherwise meet, in turn: the timer procedure's
// dispatch, which on Windows swallows exceptions and lets a broken process go on; Windows Error
// Reporting, which shows a box and waits for a click; the C runtime's abort and
// invalid-parameter reports. Each is turned off or replaced here.

#include "platform/process_exit.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/exit_codes.h"
#include "platform/win32/crash_frame.h"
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
    std::snprintf(
        text, sizeof text, "%s (exception 0x%08lX at address 0x%08lX)",
        exceptionName(record.ExceptionCode).c_str(),
        static_cast<unsigned long>(record.ExceptionCode),
        static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(record.ExceptionAddress)));
    endAfterCrash(text);
}

// An exception of error severity, or a C++ exception of Microsoft's compilers that the driver
// threw and did not catch, is a crash; informational ones (a debugger's messages) are not.
bool isCrash(DWORD code) {
    constexpr DWORD kSeverityMask = 0xC0000000u;
    constexpr DWORD kMicrosoftCppException = 0xE06D7363u;
    return (code & kSeverityMask) == kSeverityMask || code == kMicrosoftCppException;
}

void onAbort(int) {
    endAfterCrash("abort");
}

void onInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, uintptr_t) {
    endAfterCrash("invalid parameter passed to the C runtime");
}

}  // namespace

namespace win32 {

extern "C" EXCEPTION_DISPOSITION __cdecl quorvelCrashFrameHandler(EXCEPTION_RECORD* record, void*,
                                                                  CONTEXT* context, void*) {
    constexpr DWORD kUnwinding = 0x6;  // EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND
    if ((record->ExceptionFlags & kUnwinding) == 0 && isCrash(record->ExceptionCode)) {
        EXCEPTION_POINTERS pointers{record, context};
        onUnhandledException(&pointers);
    }
    return ExceptionContinueSearch;
}

#if defined(__i386__)
// runInCrashFrame(body, context): an exception registration record (the previous record, the
// handler) pushed on the stack and linked at the head of the thread's chain (fs:0) for the
// call, and unlinked after it.
extern "C" void __cdecl quorvelRunInCrashFrame(void (*body)(void*), void* context);
asm(R"(
    .text
    .globl _quorvelRunInCrashFrame
    .def _quorvelRunInCrashFrame; .scl 2; .type 32; .endef
_quorvelRunInCrashFrame:
    pushl %ebp
    movl %esp, %ebp
    pushl $_quorvelCrashFrameHandler
    pushl %fs:0
    movl %esp, %fs:0
    pushl 12(%ebp)
    call *8(%ebp)
    addl $4, %esp
    popl %eax
    movl %eax, %fs:0
    addl $4, %esp
    popl %ebp
    ret
)");

void runInCrashFrame(void (*body)(void*), void* context) {
    quorvelRunInCrashFrame(body, context);
}
#elif defined(__x86_64__)
// runInCrashFrame(body, context): a function whose unwind information names the handler, so
// that the system's dispatch, walking the frames up from the driver's, calls it before the
// frames of DispatchMessage. 64-bit Windows may swallow an exception at the kernel boundary of
// a timer procedure, so the frame must stand inside the procedure, not around the dispatch.
extern "C" void quorvelRunInCrashFrame(void (*body)(void*), void* context);
asm(R"(
    .text
    .globl quorvelRunInCrashFrame
    .def quorvelRunInCrashFrame; .scl 2; .type 32; .endef
    .seh_proc quorvelRunInCrashFrame
quorvelRunInCrashFrame:
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_endprologue
    .seh_handler quorvelCrashFrameHandler, @except
    movq %rcx, %rax
    movq %rdx, %rcx
    callq *%rax
    nop
    addq $40, %rsp
    ret
    .seh_endproc
)");

void runInCrashFrame(void (*body)(void*), void* context) {
    quorvelRunInCrashFrame(body, context);
}
#else
void runInCrashFrame(void (*body)(void*), void* context) {
    body(context);
}
#endif

}  // namespace win32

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
