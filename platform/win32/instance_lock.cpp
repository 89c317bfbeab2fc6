// The instance lock on Win32: the lock file held open for writing and shared with readers only,
// so a second keeper cannot open it for writing, and `--stop` can still read the id in it.

#include "platform/instance_lock.h"

#include <cstdlib>

#include "platform/failure.h"
#include "platform/running_processes.h"
#include "platform/win32/windows_api.h"

namespace platform {

struct InstanceLock::State {
    HANDLE file = INVALID_HANDLE_VALUE;
};

InstanceLock::InstanceLock(std::unique_ptr<State> state) : state_(std::move(state)) {}

InstanceLock::~InstanceLock() {
    ::CloseHandle(state_->file);
}

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::string& path) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION) {
            return nullptr;
        }
        throw Failure("cannot open " + path + ": error " + std::to_string(error));
    }
    const std::string id = std::to_string(::GetCurrentProcessId()) + "\r\n";
    DWORD written = 0;
    // Without the id the lock still holds; only a stop request needs it.
    if (::SetEndOfFile(file)) {
        ::WriteFile(file, id.data(), static_cast<DWORD>(id.size()), &written, nullptr);
    }
    auto state = std::make_unique<State>();
    state->file = file;
    return std::make_unique<InstanceLock>(std::move(state));
}

bool instanceLockFree(const std::string& path) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return ::GetLastError() != ERROR_SHARING_VIOLATION;
    }
    ::CloseHandle(file);
    return true;
}

namespace {

// The process id a keeper wrote into its lock file, read through a handle that shares what
// `sharing` says; none when the file cannot be read or holds no id.
std::optional<long> processIdWrittenIn(const std::string& path, DWORD sharing) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    char text[32] = {};
    DWORD count = 0;
    const BOOL read = ::ReadFile(file, text, sizeof text - 1, &count, nullptr);
    ::CloseHandle(file);
    char* end = nullptr;
    const long id = read ? std::strtol(text, &end, 10) : 0;
    if (end == text || id <= 0) {
        return std::nullopt;
    }
    return id;
}

}  // namespace

std::optional<long> instanceLockHolder(const std::string& path) {
    if (instanceLockFree(path)) {
        return std::nullopt;
    }
    return processIdWrittenIn(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

namespace {

std::string ownImage() {
    char path[MAX_PATH * 2] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length < sizeof path ? length : 0);
}

}  // namespace

std::optional<long> instanceLockHolderUntouched(const std::string& path) {
    // Opened for reading and sharing everything, which a holder's handle allows and which keeps
    // a keeper starting now from nothing.
    const std::optional<long> id =
        processIdWrittenIn(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (!id) {
        return std::nullopt;
    }
    for (const long running : processesRunning(ownImage())) {
        if (running == *id) {
            return id;
        }
    }
    return std::nullopt;
}

}  // namespace platform
