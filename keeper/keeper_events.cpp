/*
 * Rate-limits keeper events per kind before passing them to a sink. systemEventReporter connects
 * that sink to the system event log, using the enum value as the message id and typeOf for the
 * severity.
 */
#include "keeper/keeper_events.h"

#include "platform/event_log.h"

namespace keeper {
namespace {

platform::EventType typeOf(KeeperEvent event) {
    switch (event) {
        case KeeperEvent::WatcherEnded:
            return platform::EventType::Warning;
        case KeeperEvent::WatcherNotStarted:
        case KeeperEvent::RestartLoop:
            return platform::EventType::Error;
        case KeeperEvent::WatcherStarted:
        case KeeperEvent::KeeperStopped:
            break;
    }
    return platform::EventType::Information;
}

}  // namespace

EventReporter::EventReporter(Sink sink, Clock clock)
    : sink_(std::move(sink)), clock_(std::move(clock)) {}

void EventReporter::report(KeeperEvent event, std::string_view text) {
    Gate& gate = gates_[event];
    const auto now = clock_();
    // A held-back event only raises the count and does not move lastSent. With events at 0, 30 and
    // 61 s, the one at 61 s goes out noting one held back.
    if (gate.lastSent && now - *gate.lastSent < kEventInterval) {
        ++gate.heldBack;
        return;
    }
    std::string sent(text);
    if (gate.heldBack > 0) {
        sent += " (" + std::to_string(gate.heldBack) +
                " more of this kind held back since the last one)";
    }
    gate.lastSent = now;
    gate.heldBack = 0;
    sink_(event, sent);
}

EventReporter systemEventReporter() {
    return EventReporter(
        [](KeeperEvent event, const std::string& text) {
            platform::reportEvent(static_cast<std::uint32_t>(event), typeOf(event), text);
        },
        [] { return std::chrono::steady_clock::now(); });
}

}  // namespace keeper
