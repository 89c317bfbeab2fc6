// Starts the scanning program as Windows' ShellExecute would run it: the name loses the blanks
// and dots that end it, no shell or PATH search is involved, and the program runs in a session of
// its own, so that it outlives the watcher and no terminal signal of the watcher's reaches it.
// The program is the watcher's direct child: the watcher learns whether it started (the exec's
// error comes back through a pipe that the exec closes), can tell whether it still runs, and
// collects it when it has ended.

#include "platform/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/failure.h"

namespace platform {
namespace {

struct StartedPrograms {
    std::vector<pid_t> running;  // started and not yet collected
    pid_t last = 0;
};

StartedPrograms& startedPrograms() {
    static StartedPrograms programs;
    return programs;
}

void collectEndedPrograms() {
    std::erase_if(startedPrograms().running, [](pid_t program) {
        return ::waitpid(program, nullptr, WNOHANG) != 0;  // ended and collected, or not ours
    });
}

std::string withoutTrailingBlanksAndDots(std::string path) {
    while (!path.empty() && (path.back() == ' ' || path.back() == '.')) {
        path.pop_back();
    }
    return path;
}

// Undoes what the watcher set for itself and must not hand on: ignored signals stay ignored
// across exec.
void restoreDefaultSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
    ::sigaction(SIGXFSZ, &action, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void execInNewSession(char* const arguments[], int errorPipe) {
    ::setsid();
    restoreDefaultSignals();
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (null > 2) {
            ::close(null);
        }
    }
    ::execv(arguments[0], arguments);
    const int error = errno;
    while (::write(errorPipe, &error, sizeof error) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// The exec's error, or 0 when the pipe closed without one: the program started.
int readExecError(int errorPipe) {
    int error = 0;
    ssize_t got = -1;
    do {
        got = ::read(errorPipe, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

void waitForEnd(pid_t child) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

void startProgramHidden(WindowHandle, const std::string& path, const std::string& argument) {
    collectEndedPrograms();
    std::string program = withoutTrailingBlanksAndDots(path);
    std::string argumentCopy = argument;
    char* const arguments[] = {program.data(), argumentCopy.data(), nullptr};
    int errorPipe[2] = {-1, -1};
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        throw Failure(cannotStartMessage(program, errno));
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(errorPipe[0]);
        execInNewSession(arguments, errorPipe[1]);
    }
    const int forkError = errno;
    ::close(errorPipe[1]);
    const int execError = child > 0 ? readExecError(errorPipe[0]) : forkError;
    ::close(errorPipe[0]);
    if (child > 0 && execError != 0) {
        waitForEnd(child);
    }
    if (execError != 0) {
        throw Failure(cannotStartMessage(program, execError));
    }
    startedPrograms().running.push_back(child);
    startedPrograms().last = child;
}

bool lastStartedProgramRunning() {
    collectEndedPrograms();
    const auto& running = startedPrograms().running;
    return std::find(running.begin(), running.end(), startedPrograms().last) != running.end();
}

}  // namespace platform
