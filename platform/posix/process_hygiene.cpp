// Process hygiene on POSIX: the standard descriptors exist before anything is opened, and the
// signals that end a process on a failed write are turned into write errors.

#include "platform/process_hygiene.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {
namespace {

bool isOpen(int descriptor) {
    return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF;
}

// Opened from the lowest free descriptor up, so each opening fills the gap it was made for.
void openOnNullDevice(int descriptor) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != descriptor) {
        ::dup2(null, descriptor);
        ::close(null);
    }
}

void ignoreSignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

void prepareProcess() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (!isOpen(descriptor)) {
            openOnNullDevice(descriptor);
        }
    }
    ignoreSignal(SIGPIPE);
    ignoreSignal(SIGXFSZ);
}

// Non-blocking only for the one write: the descriptor's flags belong to its open file
// description, which other processes may share.
void reportProblem(std::string_view message, LinePriority priority) {
    const std::string line = journalPrefix(priority) + "quorvel: " + std::string(message) + "\n";
    const int flags = ::fcntl(STDERR_FILENO, F_GETFL);
    if (flags == -1) {
        return;
    }
    const bool madeNonBlocking =
        (flags & O_NONBLOCK) == 0 && ::fcntl(STDERR_FILENO, F_SETFL, flags | O_NONBLOCK) == 0;
    ssize_t written = -1;
    do {
        written = ::write(STDERR_FILENO, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    if (madeNonBlocking) {
        ::fcntl(STDERR_FILENO, F_SETFL, flags);
    }
}

}  // namespace platform
