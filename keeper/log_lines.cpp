/*
 * Builds the text of the keeper's log lines: the time stamp, the description of how a watcher
 * ended, and the keeper and watcher event lines. It also splits received text back into lines.
 * keeper_log_reader.cpp matches this wording: "keeper ", "watcher <id> started: ", "stderr: ",
 * "ended: ", and the "; restart in " and "; retry in " delays. A change to one of them needs the
 * same change there.
 */
#include "keeper/log_lines.h"

#include <cstdio>

#include "platform/exit_codes.h"

namespace keeper {
namespace {

// Names of the watcher's own exit codes and of the Windows status codes a crash leaves.
std::string exitCodeName(std::uint32_t code) {
    switch (code) {
        case platform::kExitNormal:
            return "normal end";
        case platform::kExitTickWatchdog:
            return "tick watchdog";
        case platform::kExitDriverCrash:
            return "driver crash";
        case platform::kExitDisplayLost:
            return "desktop session ended";
        case 0xC0000005u:
            return "access violation";
        case 0xC00000FDu:
            return "stack overflow";
        case 0xC0000409u:
            return "stack buffer overrun";
        default:
            return {};
    }
}

// Whole seconds, rounded down: 2999 ms gives "2 s", 500 ms gives "less than 1 s" and 0 ms gives "0
// s".
std::string seconds(std::chrono::milliseconds duration) {
    const long long whole = duration.count() / 1000;
    if (duration.count() > 0 && whole == 0) {
        return "less than 1 s";
    }
    return std::to_string(whole) + " s";
}

}  // namespace

std::string timeStamp(const platform::LocalTime& time) {
    char text[32];
    // snprintf never writes past the 32 bytes; a usual stamp takes 19 characters.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return text;
}

std::string describeEnd(const platform::ProcessEnd& end) {
    if (end.bySignal) {
        // A signal is named through signalName, with no exit code text.
        return "signal " + platform::signalName(end.code);
    }
    std::string text = "exit code ";
    // Codes from 0xC0000000 up print as eight hex digits and smaller ones in decimal. A code
    // exitCodeName knows gets its name in brackets after the number.
    if (end.code >= 0xC0000000u) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(end.code));
        text += hex;
    } else {
        text += std::to_string(end.code);
    }
    const std::string name = exitCodeName(end.code);
    return name.empty() ? text : text + " (" + name + ")";
}

std::string keeperStartedLine(long keeperId) {
    return "keeper " + std::to_string(keeperId) + " started";
}

std::string keeperEndedLine(long keeperId, std::string_view reason) {
    return "keeper " + std::to_string(keeperId) + " ended: " + std::string(reason);
}

std::string watcherStartedLine(long watcherId, const std::string& program,
                               const std::vector<std::string>& arguments) {
    std::string line = "watcher " + std::to_string(watcherId) + " started: " + program;
    // Arguments are joined by single blanks with no quoting, so an argument holding a blank cannot
    // be told apart in the log.
    for (const std::string& argument : arguments) {
        line += " " + argument;
    }
    return line;
}

std::string watcherNotStartedLine(std::string_view failure, std::chrono::milliseconds retryIn) {
    return "watcher not started: " + std::string(failure) + "; retry in " + seconds(retryIn);
}

std::string watcherEndedLine(long watcherId, const platform::ProcessEnd& end,
                             std::chrono::milliseconds runTime) {
    return "watcher " + std::to_string(watcherId) + " ended: " + describeEnd(end) + " after " +
           seconds(runTime);
}

std::string watcherEndedLine(long watcherId, const platform::ProcessEnd& end,
                             std::chrono::milliseconds runTime,
                             std::chrono::milliseconds restartIn) {
    // splitDelay in the reader finds this "; restart in " suffix.
    return watcherEndedLine(watcherId, end, runTime) + "; restart in " + seconds(restartIn);
}

std::string watcherErrorLine(long watcherId, std::string_view text) {
    return "watcher " + std::to_string(watcherId) + " stderr: " + std::string(text);
}

// Returns each complete line, with a CR before its LF dropped, and leaves an unfinished tail in
// pending for the next call; with all set, the tail is returned too. For example, "a\r\nb" gives
// "a" and leaves "b", or gives "a" and "b" with all.
std::vector<std::string> takeLines(std::string& pending, bool all) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = pending.find('\n'); end != std::string::npos;
         end = pending.find('\n', start)) {
        std::string line = pending.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    // Consumed text is removed once, after the loop, so the offsets stay valid inside it.
    pending.erase(0, start);
    if (all && !pending.empty()) {
        lines.push_back(pending);
        pending.clear();
    }
    return lines;
}

}  // namespace keeper
