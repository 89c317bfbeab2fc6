#pragma once
#include <string_view>

#include "platform/journal_priority.h"

namespace platform {

// Where failures that escape the system's own handlers go: one line, "quorvel: " and the
// message, after the journal's prefix of `priority` where standard error is the journal.
// Control returns to the caller.
void reportCrash(std::string_view message, LinePriority priority = LinePriority::Error);

}  // namespace platform
