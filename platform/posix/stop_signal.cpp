// Stop requests on POSIX: SIGTERM, SIGINT and SIGHUP set a flag and wake the waiting loop.

#include "platform/stop_signal.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/posix/wake_pipe.h"

namespace platform {
namespace {

// Written only by the signal handler and read by stopRequested; sig_atomic_t keeps each store
// whole even when a signal interrupts a read. Nothing here clears it once set.
volatile sig_atomic_t stopFlag = 0;

void onStopSignal(int) {
    // The flag is set before the byte is written, so a poll woken by that byte finds the flag
    // already set when the loop checks it again.
    stopFlag = 1;
    posix::wake();
}

}  // namespace

void listenForStopRequests() {
    // Makes the pipe before any handler is installed, because wake writes to it and does not
    // create it.
    posix::wakeReadDescriptor();
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        if (::sigaction(signal, &action, nullptr) != 0) {
            throw Failure("cannot catch stop signals: " + systemErrorText(errno));
        }
    }
}

bool stopRequested() {
    return stopFlag != 0;
}

bool waitForStopRequest(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!stopRequested()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // A signal that lands between the flag check and this poll still leaves its byte in the
        // pipe, so poll returns at once. Each wait is capped at a minute, and draining afterwards
        // lets the next poll block again.
        pollfd wakeEnd{posix::wakeReadDescriptor(), POLLIN, 0};
        ::poll(&wakeEnd, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
        posix::drainWakes();
    }
    return true;
}

// Zero and negative ids are refused because kill would then signal a whole process group rather
// than one process.
bool sendStopRequest(long processId) {
    return processId > 0 && ::kill(static_cast<pid_t>(processId), SIGTERM) == 0;
}

}  // namespace platform
