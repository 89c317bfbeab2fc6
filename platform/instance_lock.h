#pragma once
// One process per lock file: the keeper holds `quorvel-keeper.lock` of its program folder for
// as long as it runs, with its process id written in it.
//
// POSIX: an flock on the file, which the system drops when the process ends however it ends.
// Win32: the file kept open for writing, shared with readers only, which the system closes when
// the process ends.

#include <memory>
#include <optional>
#include <string>

namespace platform {

class InstanceLock {
  public:
    // Takes the lock and writes this process's id into the file. Returns null when another
    // process holds it; raises Failure when the file cannot be opened or created.
    static std::unique_ptr<InstanceLock> acquire(const std::string& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    struct State;
    explicit InstanceLock(std::unique_ptr<State> state);

  private:
    std::unique_ptr<State> state_;
};

// The id of the process that holds the lock now, as it wrote it; none when nobody holds it
// (no file, or a file left by a process that has ended).
std::optional<long> instanceLockHolder(const std::string& path);

// True when nobody holds the lock.
bool instanceLockFree(const std::string& path);

// The holder's id as instanceLockHolder gives it, but found without taking the lock even for
// an instant, so that a keeper starting at that moment is never turned away: for a status that
// a monitoring tool asks for every few minutes. POSIX: the system's table of locks
// (/proc/locks); Win32: the id in the file, when that process still runs the program that this
// process runs (the lock file stays behind a keeper that has ended).
std::optional<long> instanceLockHolderUntouched(const std::string& path);

}  // namespace platform
