#include "sane/bridge_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace quorvel_sane {

void logSaneFailure(const std::string& device, const std::string& what, SANE_Status status) {
    const char* path = std::getenv(kLogVariable);
    if (path == nullptr || *path == '\0') {
        return;
    }
    const char* text = sane_strstatus(status);
    const std::string line = "quorvel-sane: " + device + ": " + what + ": " +
                             (text != nullptr ? text : "unknown status") + "\n";
    const int file = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (file < 0) {
        return;
    }
    // A log that cannot be written loses the line; the call's answer does not depend on it.
    [[maybe_unused]] const ssize_t written = ::write(file, line.data(), line.size());
    ::close(file);
}

}  // namespace quorvel_sane
