// The keeper's child process on POSIX: fork and exec, its standard error into a pipe, its end
// noticed through SIGCHLD on the wake pipe, so the keeper sleeps in poll until something happens.

#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/posix/wake_pipe.h"
#include "platform/stop_signal.h"

namespace platform {

struct ChildProcess::State {
    pid_t pid = -1;
    int errorOutput = -1;  // the read end of the child's standard error; -1 once at its end
    std::optional<ProcessEnd> end;
};

namespace {

void onChildEnded(int) {
    posix::wake();
}

void watchChildEnds() {
    posix::wakeReadDescriptor();
    struct sigaction action {};
    action.sa_handler = onChildEnded;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    ::sigaction(SIGCHLD, &action, nullptr);
}

[[noreturn]] void failInChild(int pipeToParent) {
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(pipeToParent, &error, sizeof error);
    ::_exit(127);
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void execChild(char* const* argv, int errorWriteEnd, int pipeToParent, pid_t keeper) {
    // Dies with the keeper, whatever ends the keeper.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != keeper) {
        failInChild(pipeToParent);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int signal : {SIGPIPE, SIGXFSZ, SIGCHLD, SIGTERM, SIGINT, SIGHUP}) {
        ::signal(signal, SIG_DFL);
    }
    const int nullDevice = ::open("/dev/null", O_RDONLY);
    if (nullDevice < 0 || ::dup2(nullDevice, 0) < 0 || ::dup2(errorWriteEnd, 2) < 0) {
        failInChild(pipeToParent);
    }
    ::execv(argv[0], argv);
    failInChild(pipeToParent);
}

// Reads what is waiting in the pipe; marks its end.
void readErrorOutput(ChildProcess::State& state, std::string& errorOutput) {
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(state.errorOutput, buffer, sizeof buffer);
        if (count > 0) {
            errorOutput.append(buffer, static_cast<std::size_t>(count));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            if (count == 0 || errno != EAGAIN) {
                ::close(state.errorOutput);
                state.errorOutput = -1;
            }
            return;
        }
    }
}

std::optional<ProcessEnd> reap(pid_t pid, int options) {
    int status = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(pid, &status, options);
    } while (result < 0 && errno == EINTR);
    if (result != pid) {
        return std::nullopt;
    }
    if (WIFSIGNALED(status)) {
        return ProcessEnd{true, static_cast<std::uint32_t>(WTERMSIG(status))};
    }
    return ProcessEnd{false, static_cast<std::uint32_t>(WEXITSTATUS(status))};
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : state_(std::make_unique<State>()) {
    watchChildEnds();
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int errorPipe[2];
    int startPipe[2];  // carries errno when the exec fails; closed by a successful exec
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        throw Failure("cannot create a pipe: " + systemErrorText(errno));
    }
    if (::pipe2(startPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        throw Failure("cannot create a pipe: " + systemErrorText(error));
    }
    const pid_t keeper = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        execChild(argv.data(), errorPipe[1], startPipe[1], keeper);
    }
    const int forkError = errno;
    ::close(errorPipe[1]);
    ::close(startPipe[1]);
    if (pid < 0) {
        ::close(errorPipe[0]);
        ::close(startPipe[0]);
        throw Failure("cannot start " + program + ": " + systemErrorText(forkError));
    }
    int execError = 0;
    ssize_t count = 0;
    do {
        count = ::read(startPipe[0], &execError, sizeof execError);
    } while (count < 0 && errno == EINTR);
    ::close(startPipe[0]);
    if (count == sizeof execError) {
        ::close(errorPipe[0]);
        reap(pid, 0);
        throw Failure("cannot start " + program + ": " + systemErrorText(execError));
    }
    ::fcntl(errorPipe[0], F_SETFL, O_NONBLOCK);
    state_->pid = pid;
    state_->errorOutput = errorPipe[0];
}

ChildProcess::~ChildProcess() {
    if (!state_->end) {
        ::kill(state_->pid, SIGKILL);
        reap(state_->pid, 0);
    }
    if (state_->errorOutput >= 0) {
        ::close(state_->errorOutput);
    }
}

long ChildProcess::id() const {
    return state_->pid;
}

std::optional<ProcessEnd> ChildProcess::wait(std::chrono::milliseconds limit,
                                             std::string& errorOutput) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        posix::drainWakes();
        const std::size_t before = errorOutput.size();
        if (state_->errorOutput >= 0) {
            readErrorOutput(*state_, errorOutput);
        }
        if (!state_->end) {
            state_->end = reap(state_->pid, WNOHANG);
        }
        // What a running child wrote goes to the caller now, not when the child ends.
        if (!state_->end && errorOutput.size() > before) {
            return std::nullopt;
        }
        // The pipe is read to its end, unless something the child started holds it open.
        if (state_->end && state_->errorOutput < 0) {
            return state_->end;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || stopRequested()) {
            return state_->end;
        }
        pollfd watched[2] = {{posix::wakeReadDescriptor(), POLLIN, 0},
                             {state_->errorOutput, POLLIN, 0}};
        // After its end the child gets a moment to close the pipe, not more.
        const long long wait = state_->end ? std::min<long long>(left.count(), 100) : left.count();
        ::poll(watched, state_->errorOutput >= 0 ? 2 : 1,
               static_cast<int>(std::min<long long>(wait, 60'000)));
        if (state_->end && state_->errorOutput >= 0 && watched[1].revents == 0) {
            ::close(state_->errorOutput);
            state_->errorOutput = -1;
        }
    }
}

void ChildProcess::requestEnd() {
    if (!state_->end) {
        ::kill(state_->pid, SIGTERM);
    }
}

void ChildProcess::kill() {
    if (!state_->end) {
        ::kill(state_->pid, SIGKILL);
    }
}

std::string signalName(std::uint32_t signalNumber) {
    const char* abbreviation = ::sigabbrev_np(static_cast<int>(signalNumber));
    return abbreviation ? "SIG" + std::string(abbreviation)
                        : "signal " + std::to_string(signalNumber);
}

}  // namespace platform
