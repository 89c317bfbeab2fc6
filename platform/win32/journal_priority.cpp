// Windows has no journal on standard error; its administrators read the event log
// (platform/event_log.h).

#include "platform/journal_priority.h"

namespace platform {

std::string journalPrefix(LinePriority) {
    return {};
}

}  // namespace platform
