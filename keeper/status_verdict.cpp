/*
 * The verdict is reached by checks in a fixed order, and the first that applies wins. The order
 * is: unreadable folder, no watcher, a stale step log, a restart loop, a fault that keeps the
 * watcher blind, any other fault, a restart within the hour, and otherwise OK. The helpers
 * stepLogAge, restartsWithin and restartText are also used by the report formatting. All time
 * arithmetic is on civil seconds of the status's local times.
 */
#include "keeper/status_verdict.h"

#include "keeper/civil_time.h"
#include "keeper/restart_policy.h"
#include "keeper/watcher_fault_lines.h"

namespace keeper {
namespace {

constexpr long long kHour = 3600;

std::string watchedSource(const FolderStatus& status) {
    return status.scanSource ? "\"" + *status.scanSource + "\"" : "the first source";
}

std::string ageText(std::optional<long long> age) {
    return age ? "last step log " + std::to_string(*age) + " s ago" : "no step log";
}

long long recentLimit(const FolderStatus& status) {
    // Staleness limit in seconds. With a 30 s tick interval and a 300 s tick limit, for example,
    // it would be 3 × 30 + 300 = 390 s.
    return 3 * kTickInterval.count() + status.tickLimit.count();
}

std::string withoutKeeper(const FolderStatus& status) {
    return status.keeper ? "" : " (no keeper: the watcher runs on its own)";
}

long long longestDelaySeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(kLongestRestartDelay).count();
}

// A watcher started after a restart at the longest delay is still in the loop until it has run
// long enough to count as healthy (the restart policy's own measure).
bool inRestartLoop(const FolderStatus& status) {
    const std::optional<LoggedRestart>& last = status.keeperLog.lastRestart;
    const long long healthy =
        std::chrono::duration_cast<std::chrono::seconds>(kHealthyRunTime).count();
    // For example, a last restart with the 300 s delay logged at 04:00:00 keeps the loop verdict
    // until 300 + 600 s later, at 04:15:00.
    return last && last->delaySeconds >= longestDelaySeconds() &&
           civilSeconds(status.now) - civilSeconds(last->time) < last->delaySeconds + healthy;
}

Verdict judgeStopped(const FolderStatus& status, std::optional<long long> age) {
    const std::optional<LoggedRestart>& pending = status.keeperLog.pendingRestart;
    if (!status.keeper) {
        // With no watcher, a missing keeper or a missing pending restart is critical at once,
        // whatever the step logs say.
        return {Health::Critical, "not running: no keeper and no watcher, " + ageText(age)};
    }
    if (!pending) {
        return {Health::Critical, "the keeper runs but no watcher, " + ageText(age)};
    }
    const long long longest = longestDelaySeconds();
    const std::string ended =
        restartText(*pending) + ", restart in " + std::to_string(pending->delaySeconds) + " s";
    // A pending restart at the longest delay is critical even when a recent step log exists.
    if (pending->delaySeconds >= longest) {
        return {Health::Critical, "restart loop at its longest delay: " + ended};
    }
    // A short pending delay is only a warning while a step log is still within the staleness
    // limit.
    if (!age || *age > recentLimit(status)) {
        return {Health::Critical, "not watching: " + ended + ", " + ageText(age)};
    }
    return {Health::Warning, "restarting: " + ended};
}

}  // namespace

std::string restartText(const LoggedRestart& restart) {
    // A watcher id of 0 marks a failed start, whose `end` text carries the rest ("not started:
    // …").
    return restart.watcherId != 0
               ? "watcher " + std::to_string(restart.watcherId) + " ended: " + restart.end
               : "watcher " + restart.end;
}

std::optional<long long> stepLogAge(const FolderStatus& status) {
    std::optional<long long> newest;
    for (const auto* file : {&status.newestStepOne, &status.newestStepTwo}) {
        // Keeps the later of the two newest step logs, compared by civil seconds.
        if (*file && (!newest || civilSeconds((*file)->written) > *newest)) {
            newest = civilSeconds((*file)->written);
        }
    }
    if (!newest) {
        return std::nullopt;
    }
    // Clamped at 0 for a step log stamped after the status's time.
    return std::max(0LL, civilSeconds(status.now) - *newest);
}

std::vector<LoggedRestart> restartsWithin(const FolderStatus& status, long long seconds) {
    std::vector<LoggedRestart> recent;
    const long long since = civilSeconds(status.now) - seconds;
    for (const LoggedRestart& restart : status.keeperLog.restarts) {
        // The boundary counts: a restart exactly `seconds` before the status's time is included.
        if (civilSeconds(restart.time) >= since) {
            recent.push_back(restart);
        }
    }
    return recent;
}

Verdict judge(const FolderStatus& status) {
    if (!status.unreadable.empty()) {
        return {Health::Unknown, status.unreadable};
    }
    const std::optional<long long> age = stepLogAge(status);
    if (!status.watcher) {
        return judgeStopped(status, age);
    }
    // A stale or missing step log is not held against the watcher while the scanning program runs.
    if (!status.scanningProgramRuns && (!age || *age > recentLimit(status))) {
        std::string reason = "running but not watching: " + ageText(age) + " (limit " +
                             std::to_string(recentLimit(status)) + " s)";
        const auto& message = status.keeperLog.lastWatcherMessage;
        // The watcher's last message is added only when it is no older than the newest step log,
        // or when there is no step log. A message followed by later step logs is therefore not
        // shown as the cause.
        if (message && (!age || civilSeconds(status.now) - civilSeconds(message->time) <= *age)) {
            reason += "; the watcher said: " + message->text;
        }
        return {Health::Critical, reason};
    }
    if (inRestartLoop(status)) {
        return {Health::Critical,
                "restart loop at its longest delay: the watcher runs again after " +
                    restartText(*status.keeperLog.lastRestart) + ", restart in " +
                    std::to_string(status.keeperLog.lastRestart->delaySeconds) + " s"};
    }
    const auto& fault = status.keeperLog.openWatcherFault;
    // An open fault that blinds the watcher is critical, and any other open fault is a warning;
    // both are ignored while the scanning program runs.
    if (fault && !status.scanningProgramRuns &&
        classifyWatcherLine(fault->text) == WatcherFaultLine::Blind) {
        return {Health::Critical, "running but not seeing paper: the watcher said: " + fault->text};
    }
    const std::string watching =
        status.scanningProgramRuns
            ? "paused for the scanning program, watching " + watchedSource(status)
            : "watching " + watchedSource(status) + ", " + ageText(age);
    if (fault && !status.scanningProgramRuns) {
        return {Health::Warning,
                watching + ", but the watcher said: " + fault->text + withoutKeeper(status)};
    }
    const std::vector<LoggedRestart> lastHour = restartsWithin(status, kHour);
    if (!lastHour.empty()) {
        return {Health::Warning, watching + ", but restarted within the hour (" +
                                     restartText(lastHour.back()) + ")" + withoutKeeper(status)};
    }
    return {Health::Ok, watching + withoutKeeper(status)};
}

const char* healthName(Health health) {
    switch (health) {
        case Health::Ok:
            return "OK";
        case Health::Warning:
            return "WARNING";
        case Health::Critical:
            return "CRITICAL";
        case Health::Unknown:
            // Unknown, and any value the cases do not name, give "UNKNOWN".
            break;
    }
    return "UNKNOWN";
}

}  // namespace keeper
