// The crash reporter on POSIX: one line on standard error, written whole with one system call,
// so that the program needs no stream library (and none of its start-up) to report a failure.

#include "platform/crash_reporter.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

void reportCrash(std::string_view message, LinePriority priority) {
    const std::string line = journalPrefix(priority) + "quorvel: " + std::string(message) + "\n";
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t result = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return;  // nowhere left to report to
        }
        written += static_cast<std::size_t>(result);
    }
}

}  // namespace platform
