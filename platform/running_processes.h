#pragma once
// Other processes of the machine, looked at from outside: nothing is sent to them and nothing
// of theirs is held, so a status can be asked for at any moment.

#include <optional>
#include <string>
#include <vector>

#include "platform/local_time.h"

namespace platform {

// The ids of the running processes whose program is the executable file at `path`, compared
// as the system resolves it (Win32: letter case aside). POSIX also counts a script at `path`
// run through the interpreter of its first line.
std::vector<long> processesRunning(const std::string& path);

// When the process `id` started, in local time; none when no such process runs (POSIX: also
// when it has ended and waits to be collected).
std::optional<LocalTime> processStartTime(long id);

}  // namespace platform
