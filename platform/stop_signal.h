#pragma once
// Requests to stop a keeper, received and sent.
//
// POSIX: SIGTERM, SIGINT and SIGHUP to the process are its stop requests; sending one is
// sending SIGTERM. Win32: a manual-reset event named "Quorvel-keeper-stop-<process id>" in the
// session's namespace, which the keeper creates and `--stop` sets.

#include <chrono>

namespace platform {

// Makes this process receive stop requests from now on. Raises Failure when it cannot.
void listenForStopRequests();

bool stopRequested();

// Waits at most `limit` for a stop request; true when one came (or had come before).
bool waitForStopRequest(std::chrono::milliseconds limit);

// Sends a stop request to the process `processId`; false when it cannot be reached.
bool sendStopRequest(long processId);

}  // namespace platform
