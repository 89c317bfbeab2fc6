#pragma once
// The keeper's stop event on Win32, for the waits of the child process to watch beside the
// child's own handles.

#include <string>

#include "platform/win32/windows_api.h"

namespace platform::win32 {

// "Quorvel-keeper-stop-<process id>": a name in the session's namespace.
std::string stopEventName(long processId);

// The event this process listens on; null before listenForStopRequests.
HANDLE stopEvent();

}  // namespace platform::win32
