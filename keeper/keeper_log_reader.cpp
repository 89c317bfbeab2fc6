/*
 * Replays the keeper log's lines in order through a Reader that keeps a running KeeperLogSummary.
 * Keeper lines clear the pending restart, last restart and open fault, and watcher start lines
 * clear the pending restart and open fault. End and not-started lines that carry a delay record a
 * restart. Stderr lines update the last message and, through classifyWatcherLine, the open fault.
 * Lines without a leading time stamp followed by text are skipped.
 */
#include "keeper/keeper_log_reader.h"

#include <cstdlib>

#include "keeper/civil_time.h"
#include "keeper/log_lines.h"
#include "keeper/watcher_fault_lines.h"

namespace keeper {
namespace {

// Nineteen characters of stamp and one blank.
constexpr std::size_t kStampLength = 20;  // "YYYY-MM-DD HH:MM:SS "

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// "...; restart in 4 s" or "...; retry in 4 s": the part before and the delay.
std::optional<std::pair<std::string_view, long long>> splitDelay(std::string_view text) {
    // rfind takes the last marker, so a failure text that itself contains one stays in the part
    // before. atoll reads the leading digits, so "4 s" gives 4 and "less than 1 s" gives 0.
    for (const std::string_view marker :
         {std::string_view("; restart in "), std::string_view("; retry in ")}) {
        const std::size_t at = text.rfind(marker);
        if (at != std::string_view::npos) {
            const std::string delay(text.substr(at + marker.size()));
            return std::make_pair(text.substr(0, at), std::atoll(delay.c_str()));
        }
    }
    return std::nullopt;
}

class Reader {
  public:
    void read(const platform::LocalTime& time, std::string_view event) {
        // A keeper line starts the summary of a new keeper, so lastRestart covers only the latest
        // keeper; the restarts list is kept whole.
        if (startsWith(event, "keeper ")) {
            summary_.pendingRestart.reset();
            summary_.lastRestart.reset();
            summary_.openWatcherFault.reset();
        } else if (startsWith(event, "watcher not started: ")) {
            watcherNotStarted(time, event.substr(std::string_view("watcher not started: ").size()));
        } else if (startsWith(event, "watcher ")) {
            watcherLine(time, event.substr(std::string_view("watcher ").size()));
        }
    }

    KeeperLogSummary take() { return std::move(summary_); }

  private:
    void watcherNotStarted(const platform::LocalTime& time, std::string_view rest) {
        // A not-started line without a delay is ignored; one with a delay counts as a restart with
        // watcher id 0.
        if (const auto split = splitDelay(rest)) {
            restart({time, 0, "not started: " + std::string(split->first), split->second});
        }
    }

    void watcherLine(const platform::LocalTime& time, std::string_view rest) {
        const std::size_t blank = rest.find(' ');
        if (blank == std::string_view::npos) {
            return;
        }
        // A word that is not a number gives id 0.
        const long id = std::atol(std::string(rest.substr(0, blank)).c_str());
        const std::string_view what = rest.substr(blank + 1);
        if (startsWith(what, "started: ")) {
            summary_.pendingRestart.reset();
            summary_.openWatcherFault.reset();
        } else if (startsWith(what, "stderr: ")) {
            // 8 is the length of "stderr: ", as 7 below is the length of "ended: ".
            summary_.lastWatcherMessage = LoggedMessage{time, std::string(what.substr(8))};
            watcherSaid(*summary_.lastWatcherMessage);
        } else if (startsWith(what, "ended: ")) {
            const std::string_view end = what.substr(7);
            if (const auto split = splitDelay(end)) {
                restart({time, id, std::string(split->first), split->second});
            } else {
                // An end with no restart delay leaves nothing pending.
                summary_.pendingRestart.reset();
            }
        }
    }

    void watcherSaid(const LoggedMessage& message) {
        switch (classifyWatcherLine(message.text)) {
            case WatcherFaultLine::Blind:
            case WatcherFaultLine::OtherSource:
                summary_.openWatcherFault = message;
                break;
            case WatcherFaultLine::Ended:
                summary_.openWatcherFault.reset();
                break;
            case WatcherFaultLine::Other:
                break;
        }
    }

    void restart(LoggedRestart logged) {
        // The same entry becomes the pending restart, the last restart and the newest in the list.
        summary_.pendingRestart = logged;
        summary_.lastRestart = logged;
        summary_.restarts.push_back(std::move(logged));
    }

    KeeperLogSummary summary_;
};

}  // namespace

KeeperLogSummary summarizeKeeperLog(std::string_view text) {
    std::string pending(text);
    Reader reader;
    // true makes takeLines also return a last line that has no line end.
    for (const std::string& line : takeLines(pending, true)) {
        const auto time = parseTimeStamp(line);
        if (time && line.size() > kStampLength) {
            reader.read(*time, std::string_view(line).substr(kStampLength));
        }
    }
    return reader.take();
}

}  // namespace keeper
