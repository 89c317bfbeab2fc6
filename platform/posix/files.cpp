// Files on POSIX. Windows' sharing modes are kept with advisory locks: a reader shares with
// readers only, a writer shares with nobody.

#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/failure.h"

namespace platform {
namespace {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

bool isTrimmedAtEnd(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || c == '.';
}

bool lockOrFail(int fd, int operation) {
    return ::flock(fd, operation | LOCK_NB) == 0;
}

int sharingViolation() {
    return EWOULDBLOCK;
}

}  // namespace

std::string systemErrorText(int errorCode) {
    char buffer[256] = {};
    // The GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(errorCode, buffer, sizeof buffer);
    std::string result(text != nullptr ? text : "");
    if (result.size() > 256) {
        result.resize(256);
    }
    while (!result.empty() && isTrimmedAtEnd(result.back())) {
        result.pop_back();
    }
    return result;
}

std::string readWholeFile(const std::string& path) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        throw Failure(cannotOpenMessage(path, errno));
    }
    if (!lockOrFail(file.get(), LOCK_SH)) {
        throw Failure(cannotOpenMessage(path, sharingViolation()));
    }
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw Failure(cannotOpenMessage(path, errno));
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

void writeNewFile(const std::string& path, std::string_view bytes) {
    // Truncated only once the lock is held, so a file held by another writer keeps its bytes.
    Descriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (file.get() < 0) {
        throw Failure(cannotCreateMessage(path, errno));
    }
    if (!lockOrFail(file.get(), LOCK_EX)) {
        throw Failure(cannotCreateMessage(path, sharingViolation()));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::ftruncate(file.get(), 0) != 0) {
        throw Failure(cannotCreateMessage(path, errno));
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            throw Failure(std::string(kShortWriteMessage));
        }
        written += static_cast<std::size_t>(put);
    }
}

bool isFileWithValidTimestamp(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    tm local{};
    const time_t modified = status.st_mtime;
    if (::localtime_r(&modified, &local) == nullptr) {
        return false;
    }
    const int year = local.tm_year + 1900;
    return year >= 1980 && year <= 2107;
}

}  // namespace platform
