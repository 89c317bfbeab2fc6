#pragma once
// The system's event log, where Windows administrators and their monitoring look: the
// Application log, under the source "Quorvel", whose message table lies in the keeper's
// resources (the installer registers the source). Each message of the table inserts one text.
// POSIX has no such log: there the journal takes standard error (platform/journal_priority.h),
// and reporting does nothing.

#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr const char* kEventSourceName = "Quorvel";

enum class EventType { Information, Warning, Error };

// Reports the message `messageId` of the source's table with `text` inserted. Never raises; an
// event that cannot be reported is lost.
void reportEvent(std::uint32_t messageId, EventType type, std::string_view text);

}  // namespace platform
