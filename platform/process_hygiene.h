#pragma once
// What the process makes sure of before it opens anything, so that the machine it runs on cannot
// turn an ordinary failure into a hang or a silent end.

#include <string_view>

#include "platform/journal_priority.h"

namespace platform {

// Called first in main. On POSIX: descriptors 0 to 2 exist (on the null device when they were
// closed), so that no file or connection opened later takes their place and receives what is
// meant for standard error; SIGPIPE and SIGXFSZ are ignored, so that a broken pipe or a file-size
// limit makes a write fail instead of ending the process.
void prepareProcess();

// One line, "quorvel: " and the message (after the journal's prefix of `priority` where standard
// error is the journal), on standard error, never waiting: a line that cannot be written at once
// (a pipe whose reader is stuck or gone) is dropped.
void reportProblem(std::string_view message, LinePriority priority = LinePriority::Warning);

}  // namespace platform
