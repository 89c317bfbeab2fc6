/*
 * Keeps one process-wide self-pipe: wakeReadDescriptor makes it on first call and returns its read
 * end, wake writes a byte from a signal handler, and drainWakes empties it after a poll.
 */
#include "platform/posix/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"

namespace platform::posix {
namespace {

int wakeEnds[2] = {-1, -1};

}  // namespace

int wakeReadDescriptor() {
    if (wakeEnds[0] < 0 && ::pipe2(wakeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw Failure("cannot create a pipe for signals: " + systemErrorText(errno));
    }
    return wakeEnds[0];
}

void wake() {
    // errno is saved and restored because the handler may interrupt code that is about to read
    // errno.
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(wakeEnds[1], &byte, 1);
    errno = savedErrno;
}

void drainWakes() {
    char bytes[64];
    while (::read(wakeReadDescriptor(), bytes, sizeof bytes) > 0) {
    }
}

}  // namespace platform::posix
