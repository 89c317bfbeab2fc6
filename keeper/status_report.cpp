/*
 * Formats a gathered FolderStatus and its Verdict. The plain form has a monitoring summary line
 * with performance data, then one line per fact; the JSON form is one object built by string
 * concatenation, with each text passed through jsonString. Both stop after the folder when the
 * folder was unreadable, and both list restarts from the same 24-hour window.
 */
#include "keeper/status_report.h"

#include <cstdio>

#include "keeper/civil_time.h"
#include "keeper/log_lines.h"

namespace keeper {
namespace {

// Seconds in a day, the window for the restart counts and lists.
constexpr long long kDay = 24 * 3600;

std::string secondsAgo(const FolderStatus& status, const platform::LocalTime& time) {
    // Clamped at 0, so a file stamped after the status's time, after a clock change for example,
    // reads "0 s ago".
    return std::to_string(std::max(0LL, civilSeconds(status.now) - civilSeconds(time))) + " s ago";
}

std::string processText(const std::optional<RunningProcess>& process, const char* absent) {
    if (!process) {
        return absent;
    }
    return "process " + std::to_string(process->id) +
           (process->since ? ", since " + timeStamp(*process->since) : std::string());
}

std::string stepLogText(const FolderStatus& status, const std::optional<StepLogFile>& file) {
    if (!file) {
        return "none";
    }
    return timeStamp(file->written) + ", " + secondsAgo(status, file->written) + " (" + file->name +
           ")";
}

// The performance data after the summary: what monitoring tools graph.
std::string performanceData(const FolderStatus& status) {
    const auto age = stepLogAge(status);
    // "U" marks an unknown value when there is no step log, as in "step_log_age=U restarts_24h=0".
    // Otherwise the text is like "step_log_age=3s restarts_24h=2".
    return "step_log_age=" + (age ? std::to_string(*age) + "s" : std::string("U")) +
           " restarts_24h=" + std::to_string(restartsWithin(status, kDay).size());
}

std::string isoTime(const platform::LocalTime& time) {
    std::string text = timeStamp(time);
    // In "YYYY-MM-DD HH:MM:SS", index 10 is the space, so "2026-12-13 04:05:06" becomes
    // "2026-12-13T04:05:06", a local time without a zone.
    text[10] = 'T';
    return text;
}

std::string jsonProcess(const std::optional<RunningProcess>& process) {
    if (!process) {
        return "null";
    }
    return "{\"pid\": " + std::to_string(process->id) + ", \"since\": " +
           (process->since ? jsonString(isoTime(*process->since)) : std::string("null")) + "}";
}

std::string jsonStepLog(const FolderStatus& status, const std::optional<StepLogFile>& file) {
    if (!file) {
        return "null";
    }
    return "{\"file\": " + jsonString(file->name) +
           ", \"time\": " + jsonString(isoTime(file->written)) + ", \"age_s\": " +
           std::to_string(std::max(0LL, civilSeconds(status.now) - civilSeconds(file->written))) +
           "}";
}

std::string jsonRestarts(const FolderStatus& status) {
    std::string text = "[";
    for (const LoggedRestart& restart : restartsWithin(status, kDay)) {
        // A comma goes before every entry but the first, since the text is longer than "[" only
        // after an entry has been added.
        text += text.size() > 1 ? ", " : "";
        text += "{\"time\": " + jsonString(isoTime(restart.time)) + ", \"watcher_pid\": " +
                (restart.watcherId != 0 ? std::to_string(restart.watcherId) : std::string("null")) +
                ", \"end\": " + jsonString(restart.end) +
                ", \"restart_in_s\": " + std::to_string(restart.delaySeconds) + "}";
    }
    return text + "]";
}

}  // namespace

std::string jsonString(std::string_view bytes) {
    std::string text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte >= 0x80) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

std::string plainStatus(const FolderStatus& status, const Verdict& verdict) {
    // The first line has the form "QUORVEL OK - <reason> | <performance data>", which monitoring
    // tools split at the bar.
    std::string text = std::string("QUORVEL ") + healthName(verdict.health) + " - " +
                       verdict.reason + " | " + performanceData(status) + "\n";
    text += "Folder:            " + status.folder + "\n";
    // For an unreadable folder only the summary and the folder lines are printed.
    if (!status.unreadable.empty()) {
        return text;
    }
    text += "Keeper:            " + processText(status.keeper, "none runs for this folder") + "\n";
    text += "Watcher:           " + processText(status.watcher, "not running") + "\n";
    text += std::string("Scanning program:  ") +
            (status.scanningProgramRuns ? "running (the watcher waits for it)" : "not running") +
            "\n";
    text += "ScanSource:        " +
            (status.scanSource ? "\"" + *status.scanSource + "\"" : std::string("not set")) + "\n";
    text += "Step-1 log:        " + stepLogText(status, status.newestStepOne) + "\n";
    text += "Step-2 log:        " + stepLogText(status, status.newestStepTwo) + "\n";
    text +=
        "Last failure:      " +
        (status.lastFailure ? timeStamp(status.lastFailure->file.written) + " " +
                                  status.lastFailure->file.name + ": " + status.lastFailure->line
                            : std::string("none")) +
        "\n";
    // Uses the same 24-hour window as restarts_24h in the performance data, so the count here
    // matches it.
    const std::vector<LoggedRestart> restarts = restartsWithin(status, kDay);
    text += "Restarts in 24 h:  " + std::to_string(restarts.size()) + "\n";
    for (const LoggedRestart& restart : restarts) {
        text += "  " + timeStamp(restart.time) + "  " + restartText(restart) + "; restart in " +
                std::to_string(restart.delaySeconds) + " s\n";
    }
    return text;
}

std::string jsonStatus(const FolderStatus& status, const Verdict& verdict) {
    std::string text = "{\"status\": " + jsonString(healthName(verdict.health)) +
                       ", \"exit_code\": " + std::to_string(static_cast<int>(verdict.health)) +
                       ", \"summary\": " + jsonString(verdict.reason) +
                       ", \"folder\": " + jsonString(status.folder) +
                       ", \"time\": " + jsonString(isoTime(status.now));
    // For an unreadable folder the object holds only the status, exit code, summary, folder and
    // time.
    if (!status.unreadable.empty()) {
        return text + "}\n";
    }
    text += ", \"keeper\": " + jsonProcess(status.keeper);
    text += ", \"watcher\": " + jsonProcess(status.watcher);
    text += std::string(", \"paused_for_scanning_program\": ") +
            (status.scanningProgramRuns && status.watcher ? "true" : "false");
    text += ", \"scan_source\": " +
            (status.scanSource ? jsonString(*status.scanSource) : std::string("null"));
    text += ", \"step1_log\": " + jsonStepLog(status, status.newestStepOne);
    text += ", \"step2_log\": " + jsonStepLog(status, status.newestStepTwo);
    text += ", \"last_failure\": " +
            (status.lastFailure
                 ? "{\"file\": " + jsonString(status.lastFailure->file.name) +
                       ", \"time\": " + jsonString(isoTime(status.lastFailure->file.written)) +
                       ", \"line\": " + jsonString(status.lastFailure->line) + "}"
                 : std::string("null"));
    text += ", \"restarts_24h\": " + jsonRestarts(status);
    return text + "}\n";
}

}  // namespace keeper
