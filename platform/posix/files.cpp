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
#include "platform/posix/user_locale.h"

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

// 0 for a regular file; otherwise the error that says what it is instead.
int notRegularFileError(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return errno;
    }
    if (S_ISREG(status.st_mode)) {
        return 0;
    }
    return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
}

// Removes the file at `path` as Windows deletes one: refused while another program holds it and
// when it is read-only; a folder stays. A link or anything else at the name is removed without
// being opened, so nothing it points to is touched.
void removeOldFile(const std::string& path) {
    Descriptor old(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (old.get() < 0 && errno == ENOENT) {
        return;
    }
    // A link (ELOOP) and what cannot be opened for writing without waiting (a named pipe
    // without reader, ENXIO) are removed unopened.
    if (old.get() < 0 && errno != ELOOP && errno != ENXIO) {
        throw Failure(cannotCreateMessage(path, errno));
    }
    // The lock is held until the name is gone, so that a writer that comes meanwhile is refused.
    if (old.get() >= 0 && !lockOrFail(old.get(), LOCK_EX)) {
        throw Failure(cannotCreateMessage(path, sharingViolation()));
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        throw Failure(cannotCreateMessage(path, errno));
    }
}

}  // namespace

std::string systemErrorText(int errorCode) {
    // The text is in the user's language when the program asked for it.
    posix::loadUserLocaleIfWanted();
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

FileStart readFileStart(const std::string& path, std::size_t limit) {
    // Non-blocking, so that a named pipe in its place cannot hold the opening up.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        throw Failure(cannotOpenMessage(path, errno));
    }
    const int notRegular = notRegularFileError(file.get());
    if (notRegular != 0) {
        throw Failure(cannotOpenMessage(path, notRegular));
    }
    if (!lockOrFail(file.get(), LOCK_SH)) {
        throw Failure(cannotOpenMessage(path, sharingViolation()));
    }
    FileStart start;
    char chunk[65536];
    for (;;) {
        // One byte beyond the limit tells whether the file goes on.
        const std::size_t room = limit - start.bytes.size();
        const std::size_t wanted = room < sizeof chunk ? room + 1 : sizeof chunk;
        const ssize_t got = ::read(file.get(), chunk, wanted);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw Failure(cannotOpenMessage(path, errno));
        }
        if (got == 0) {
            return start;
        }
        const auto count = static_cast<std::size_t>(got);
        if (count > limit - start.bytes.size()) {
            start.bytes.append(chunk, limit - start.bytes.size());
            start.longer = true;
            return start;
        }
        start.bytes.append(chunk, count);
    }
}

void writeNewFile(const std::string& path, std::string_view bytes) {
    removeOldFile(path);
    Descriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.get() < 0) {
        throw Failure(cannotCreateMessage(path, errno));
    }
    if (!lockOrFail(file.get(), LOCK_EX)) {
        throw Failure(cannotCreateMessage(path, sharingViolation()));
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
