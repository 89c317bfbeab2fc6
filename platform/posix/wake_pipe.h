#pragma once
// The keeper's self-pipe: signal handlers write a byte into it, and the one place that waits
// (poll) watches its read end beside the watcher's standard error, so that a signal never goes
// unnoticed between a check and a wait.

namespace platform::posix {

// The read end; the pipe is made at the first call (both ends non-blocking, closed on exec).
int wakeReadDescriptor();

// Async-signal-safe: writes one byte. The pipe must exist already.
void wake();

// Reads every byte waiting.
void drainWakes();

}  // namespace platform::posix
