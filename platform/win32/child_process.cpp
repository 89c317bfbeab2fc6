// The keeper's child process on Win32. The child is created suspended, put into a job object
// that kills it when the keeper's handle to the job closes (however the keeper ends), and then
// resumed; the processes it starts itself (Tesk.exe) leave the job silently. Its standard error
// is an anonymous pipe, which cannot be waited on, so a reader thread copies it into a buffer
// and sets an event for the keeper's wait.

#include "platform/child_process.h"

#include "platform/failure.h"
#include "platform/stop_signal.h"
#include "platform/win32/stop_event.h"
#include "platform/win32/windows_api.h"

namespace platform {

struct ChildProcess::State {
    HANDLE process = nullptr;
    HANDLE job = nullptr;
    HANDLE errorOutput = nullptr;  // the pipe's read end
    HANDLE reader = nullptr;       // the thread that reads it
    HANDLE outputWaiting = nullptr;
    CRITICAL_SECTION lock;
    std::string buffer;  // under `lock`
    bool readerDone = false;
    long id = 0;
    std::optional<ProcessEnd> end;
};

namespace {

constexpr DWORD kReaderFinishMs = 1000;

DWORD WINAPI readErrorOutput(void* parameter) {
    auto& state = *static_cast<ChildProcess::State*>(parameter);
    char bytes[4096];
    DWORD count = 0;
    while (::ReadFile(state.errorOutput, bytes, sizeof bytes, &count, nullptr) && count > 0) {
        ::EnterCriticalSection(&state.lock);
        state.buffer.append(bytes, count);
        ::LeaveCriticalSection(&state.lock);
        ::SetEvent(state.outputWaiting);
    }
    ::EnterCriticalSection(&state.lock);
    state.readerDone = true;
    ::LeaveCriticalSection(&state.lock);
    ::SetEvent(state.outputWaiting);
    return 0;
}

// One argument as the C runtime's command-line parser reads it back.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        return argument;
    }
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        text.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, '\\');
    return text + "\"";
}

std::string commandLine(const std::string& program, const std::vector<std::string>& arguments) {
    std::string line = quoted(program);
    for (const std::string& argument : arguments) {
        line += " " + quoted(argument);
    }
    return line;
}

HANDLE killingJob() {
    const HANDLE job = ::CreateJobObjectA(nullptr, nullptr);
    if (job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags =
            JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK;
        ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    return job;
}

[[noreturn]] void failToStart(const std::string& program, DWORD error) {
    throw Failure("cannot start " + program + ": error " + std::to_string(error));
}

void takeOutput(ChildProcess::State& state, std::string& errorOutput, bool& readerDone) {
    ::EnterCriticalSection(&state.lock);
    errorOutput += state.buffer;
    state.buffer.clear();
    readerDone = state.readerDone;
    ::LeaveCriticalSection(&state.lock);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : state_(std::make_unique<State>()) {
    ::InitializeCriticalSection(&state_->lock);
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&state_->errorOutput, &writeEnd, &inherited, 0)) {
        failToStart(program, ::GetLastError());
    }
    ::SetHandleInformation(state_->errorOutput, HANDLE_FLAG_INHERIT, 0);
    const HANDLE nullDevice =
        ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullDevice;
    startup.hStdOutput = nullDevice;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION created{};
    std::string line = commandLine(program, arguments);
    const BOOL started = ::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                          CREATE_SUSPENDED, nullptr, nullptr, &startup, &created);
    const DWORD error = ::GetLastError();
    ::CloseHandle(writeEnd);
    if (nullDevice != INVALID_HANDLE_VALUE) {
        ::CloseHandle(nullDevice);
    }
    if (!started) {
        ::CloseHandle(state_->errorOutput);
        ::DeleteCriticalSection(&state_->lock);
        failToStart(program, error);
    }
    state_->job = killingJob();
    if (state_->job != nullptr) {
        // Refused when the keeper itself runs in a job that forbids nesting; the watcher then
        // runs outside one.
        ::AssignProcessToJobObject(state_->job, created.hProcess);
    }
    ::ResumeThread(created.hThread);
    ::CloseHandle(created.hThread);
    state_->process = created.hProcess;
    state_->id = static_cast<long>(created.dwProcessId);
    state_->outputWaiting = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    state_->reader = ::CreateThread(nullptr, 0, readErrorOutput, state_.get(), 0, nullptr);
}

ChildProcess::~ChildProcess() {
    if (!state_->end) {
        ::TerminateProcess(state_->process, 1);
        ::WaitForSingleObject(state_->process, INFINITE);
    }
    if (state_->reader != nullptr) {
        // Something the child started may hold the pipe open: stop the read.
        if (::WaitForSingleObject(state_->reader, kReaderFinishMs) != WAIT_OBJECT_0) {
            ::CancelSynchronousIo(state_->reader);
            ::WaitForSingleObject(state_->reader, kReaderFinishMs);
        }
        ::CloseHandle(state_->reader);
    }
    ::CloseHandle(state_->errorOutput);
    ::CloseHandle(state_->outputWaiting);
    ::CloseHandle(state_->process);
    if (state_->job != nullptr) {
        ::CloseHandle(state_->job);
    }
    ::DeleteCriticalSection(&state_->lock);
}

long ChildProcess::id() const {
    return state_->id;
}

std::optional<ProcessEnd> ChildProcess::wait(std::chrono::milliseconds limit,
                                             std::string& errorOutput) {
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(limit.count());
    for (;;) {
        bool readerDone = false;
        const std::size_t before = errorOutput.size();
        takeOutput(*state_, errorOutput, readerDone);
        if (!state_->end && ::WaitForSingleObject(state_->process, 0) == WAIT_OBJECT_0) {
            DWORD code = 0;
            ::GetExitCodeProcess(state_->process, &code);
            state_->end = ProcessEnd{false, code};
            // The rest of what it wrote, unless something it started holds the pipe open.
            ::WaitForSingleObject(state_->reader, kReaderFinishMs);
            takeOutput(*state_, errorOutput, readerDone);
        }
        // What a running child wrote goes to the caller now, not when the child ends.
        const ULONGLONG now = ::GetTickCount64();
        if (state_->end || errorOutput.size() > before || now >= deadline || stopRequested()) {
            return state_->end;
        }
        HANDLE handles[3] = {state_->process, state_->outputWaiting, win32::stopEvent()};
        const DWORD count = handles[2] != nullptr ? 3 : 2;
        ::WaitForMultipleObjects(count, handles, FALSE, static_cast<DWORD>(deadline - now));
    }
}

void ChildProcess::requestEnd() {
    kill();
}

void ChildProcess::kill() {
    if (!state_->end) {
        ::TerminateProcess(state_->process, 1);
    }
}

std::string signalName(std::uint32_t signalNumber) {
    return "signal " + std::to_string(signalNumber);
}

}  // namespace platform
