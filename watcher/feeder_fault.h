#pragma once
// A fault of the scanner that lasts from tick to tick (no manager, a source that will not open,
// a ScanSource that names nothing), as the words said when it starts and when it ends.

#include <string>

#include "platform/journal_priority.h"

namespace watcher {

struct FeederFault {
    std::string message;     // empty: no fault, all is well
    std::string endMessage;  // said once the fault is gone
    platform::LinePriority priority = platform::LinePriority::Error;
};

}  // namespace watcher
