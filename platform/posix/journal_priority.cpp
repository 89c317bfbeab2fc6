// The journal's priority prefix on POSIX: JOURNAL_STREAM compared with standard error's own
// device and inode, at every line, as standard error may have been replaced since.

#include "platform/journal_priority.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

bool standardErrorIsTheJournal() {
    const char* stream = std::getenv("JOURNAL_STREAM");
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    char rest = 0;
    if (stream == nullptr ||
        std::sscanf(stream, "%" SCNuMAX ":%" SCNuMAX "%c", &device, &inode, &rest) != 2) {
        return false;
    }
    struct stat status {};
    return ::fstat(STDERR_FILENO, &status) == 0 && status.st_dev == device &&
           status.st_ino == inode;
}

}  // namespace

std::string journalPrefix(LinePriority priority) {
    if (!standardErrorIsTheJournal()) {
        return {};
    }
    return "<" + std::to_string(static_cast<int>(priority)) + ">";
}

}  // namespace platform
