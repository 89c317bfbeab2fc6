// The instance lock on POSIX: an flock on the lock file, the holder's process id in it.

#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"

namespace platform {

struct InstanceLock::State {
    int fd = -1;
};

InstanceLock::InstanceLock(std::unique_ptr<State> state) : state_(std::move(state)) {}

InstanceLock::~InstanceLock() {
    ::close(state_->fd);
}

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        throw Failure("cannot open " + path + ": " + systemErrorText(errno));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    const std::string id = std::to_string(::getpid()) + "\n";
    // Without the id the lock still holds; only a stop request needs it.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, id.data(), id.size(), 0);
    }
    auto state = std::make_unique<State>();
    state->fd = fd;
    return std::make_unique<InstanceLock>(std::move(state));
}

namespace {

std::optional<long> idWrittenIn(int fd) {
    char text[32] = {};
    const ssize_t count = ::pread(fd, text, sizeof text - 1, 0);
    if (count <= 0) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long id = std::strtol(text, &end, 10);
    return end != text && id > 0 ? std::optional<long>(id) : std::nullopt;
}

// True when /proc/locks lists a whole-file lock for writing by `id` on the inode `inode`
// (lines such as "1: FLOCK  ADVISORY  WRITE 1200 fd:01:1234567 0 EOF"; waiters, marked "->",
// hold nothing). The device is left aside: on a layered file system the lock names the lower
// file's device, while the inode number is the same.
bool lockTableHolds(long id, ino_t inode) {
    std::ifstream table("/proc/locks");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, file;
        long holder = 0;
        if (!(fields >> number >> kind >> mode >> access >> holder >> file) || kind != "FLOCK" ||
            access != "WRITE" || holder != id) {
            continue;
        }
        const std::size_t colon = file.rfind(':');
        if (colon != std::string::npos &&
            std::strtoull(file.c_str() + colon + 1, nullptr, 10) == inode) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<long> instanceLockHolderUntouched(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    const bool known = ::fstat(fd, &status) == 0;
    const std::optional<long> id = idWrittenIn(fd);
    ::close(fd);
    if (!known || !id || !lockTableHolds(*id, status.st_ino)) {
        return std::nullopt;
    }
    return id;
}

std::optional<long> instanceLockHolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<long> holder;
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::close(fd);  // nobody holds it
        return holder;
    }
    char text[32] = {};
    const ssize_t count = ::pread(fd, text, sizeof text - 1, 0);
    ::close(fd);
    if (count > 0) {
        char* end = nullptr;
        const long id = std::strtol(text, &end, 10);
        if (end != text && id > 0) {
            holder = id;
        }
    }
    return holder;
}

bool instanceLockFree(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return true;
    }
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

}  // namespace platform
