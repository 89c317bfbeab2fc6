// The event log on Win32: the source registered once per process and kept, ReportEvent with the
// message's id and the one text, in the ANSI code page as every text of the program.

#include "platform/event_log.h"

#include <mutex>
#include <string>

#include "platform/win32/windows_api.h"

namespace platform {
namespace {

HANDLE eventSource() {
    static std::once_flag registered;
    static HANDLE source = nullptr;
    std::call_once(registered, [] { source = ::RegisterEventSourceA(nullptr, kEventSourceName); });
    return source;
}

WORD eventLogType(EventType type) {
    switch (type) {
        case EventType::Warning:
            return EVENTLOG_WARNING_TYPE;
        case EventType::Error:
            return EVENTLOG_ERROR_TYPE;
        case EventType::Information:
            break;
    }
    return EVENTLOG_INFORMATION_TYPE;
}

}  // namespace

void reportEvent(std::uint32_t messageId, EventType type, std::string_view text) {
    const HANDLE source = eventSource();
    if (source == nullptr) {
        return;
    }
    const std::string inserted(text);
    const char* strings[] = {inserted.c_str()};
    ::ReportEventA(source, eventLogType(type), 0, messageId, nullptr, 1, 0, strings, nullptr);
}

}  // namespace platform
