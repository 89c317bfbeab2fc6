// No event log on POSIX: the journal reads the programs' standard error instead.

#include "platform/event_log.h"

namespace platform {

void reportEvent(std::uint32_t, EventType, std::string_view) {}

}  // namespace platform
