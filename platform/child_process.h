#pragma once
// A child process whose standard error comes back through a pipe: the keeper's watcher.
//
// POSIX: started with fork and exec, standard input on /dev/null, standard output inherited; it
// is killed when the process that started it dies (a parent-death signal), so it never outlives
// its keeper. Win32: started with CreateProcess into a job object that kills it when the keeper's
// handle closes; processes it starts itself leave the job.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How a child process ended: its exit code, or on POSIX the signal that killed it.
struct ProcessEnd {
    bool bySignal = false;
    std::uint32_t code = 0;  // the exit code (Windows: the 32-bit value), or the signal number
};

class ChildProcess {
  public:
    // Starts `program` with `arguments`; raises Failure when it cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    // Kills a child that is still running and waits for its end.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    long id() const;

    // Waits at most `limit` for the child to write to its standard error, to end, or for a
    // stop request to this process (platform/stop_signal.h). Appends what it wrote to
    // `errorOutput`. Returns how it ended once it has ended and its standard error is read.
    std::optional<ProcessEnd> wait(std::chrono::milliseconds limit, std::string& errorOutput);

    // Asks the child to end (POSIX: SIGTERM; Win32: it is terminated, with exit code 1).
    void requestEnd();
    // Ends the child at once (POSIX: SIGKILL; Win32: terminated, exit code 1).
    void kill();

    struct State;

  private:
    std::unique_ptr<State> state_;
};

// The usual name of a signal ("SIGSEGV"), or "signal N" when it has none.
std::string signalName(std::uint32_t signalNumber);

}  // namespace platform
