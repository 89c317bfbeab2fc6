#pragma once
// The keeper's events for the system's event log (platform/event_log.h), each with the words of
// its line in the keeper's log. Errors as errors, restarts as warnings, starts as information:
//
//   1 Information  the watcher started
//   2 Warning      the watcher ended abnormally (a crash with its status, the tick watchdog, a
//                  signal, the desktop session's end)
//   3 Error        the watcher could not be started
//   4 Error        the restart delay is at its longest: a restart loop
//   5 Information  the keeper stopped
//
// A flood is bounded: at most one event of a kind per minute; the next one that goes out says
// how many were held back before it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace keeper {

// The message ids of the keeper's message table (resources/quorvel-events.mc).
enum class KeeperEvent : std::uint32_t {
    WatcherStarted = 1,
    WatcherEnded = 2,
    WatcherNotStarted = 3,
    RestartLoop = 4,
    KeeperStopped = 5,
};

inline constexpr std::chrono::seconds kEventInterval{60};

class EventReporter {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Sink = std::function<void(KeeperEvent, const std::string& text)>;

    EventReporter(Sink sink, Clock clock);

    // Passes the event on, or holds it back when one of its kind went out within the interval.
    void report(KeeperEvent event, std::string_view text);

  private:
    struct Gate {
        std::optional<std::chrono::steady_clock::time_point> lastSent;
        long heldBack = 0;
    };

    Sink sink_;
    Clock clock_;
    std::map<KeeperEvent, Gate> gates_;
};

// An EventReporter onto the system's event log, on the steady clock.
EventReporter systemEventReporter();

}  // namespace keeper
