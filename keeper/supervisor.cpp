/*
 * Starts the watcher and logs its start, then copies its standard error into the log line by line
 * until it ends. After logging the end, it either returns a reason or waits the restart policy's
 * delay and starts again. A stop request leads to the watcher being asked to end, and killed after
 * the grace time. The loop then ends with "stop requested".
 */
#include "keeper/supervisor.h"

#include <memory>
#include <optional>

#include "keeper/log_lines.h"
#include "keeper/restart_policy.h"
#include "keeper/run_time.h"
#include "platform/child_process.h"
#include "platform/exit_codes.h"
#include "platform/stop_signal.h"

namespace keeper {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The wait used while no kill is due.
constexpr milliseconds kLongWait{60 * 60 * 1000};
// A line the watcher never ends is cut into pieces of this size.
constexpr std::size_t kLongestLine = 64 * 1024;

constexpr const char* kStopRequested = "stop requested";

milliseconds since(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

void logErrorOutput(KeeperLog& log, long watcherId, std::string& pending, bool all) {
    // A pending piece longer than 64 KiB is logged even without a line end, and when the watcher
    // has ended everything left is logged.
    for (const std::string& line : takeLines(pending, all || pending.size() > kLongestLine)) {
        log.write(watcherErrorLine(watcherId, line));
    }
}

// Until the watcher ends, its standard error goes into the log; a stop request asks it to end,
// and kills it when it has not after the grace time.
platform::ProcessEnd watchUntilEnd(platform::ChildProcess& watcher, KeeperLog& log) {
    std::string pending;
    std::optional<Clock::time_point> killAt;
    for (;;) {
        std::string output;
        // `-since(*killAt)` is the time left until the kill time; at least 1 ms, so a kill time
        // already passed gives no zero or negative wait. For example, 250 ms before it the wait is
        // 250 ms.
        const milliseconds limit = killAt ? std::max(milliseconds(1), -since(*killAt)) : kLongWait;
        const std::optional<platform::ProcessEnd> end = watcher.wait(limit, output);
        pending += output;
        // The output is logged before the end is checked, so the watcher's last lines come before
        // its "ended" line.
        logErrorOutput(log, watcher.id(), pending, end.has_value());
        if (end) {
            return *end;
        }
        // The end is requested only once; after the kill time the watcher is killed on each pass
        // until its end is returned.
        if (!killAt && platform::stopRequested()) {
            watcher.requestEnd();
            killAt = Clock::now() + kGraceBeforeKill;
        } else if (killAt && Clock::now() >= *killAt) {
            watcher.kill();
        }
    }
}

// A restart at the longest delay is reported as the restart loop it is.
KeeperEvent restartEvent(milliseconds delay, KeeperEvent otherwise) {
    return delay >= kLongestRestartDelay ? KeeperEvent::RestartLoop : otherwise;
}

bool isNormalEnd(const platform::ProcessEnd& end) {
    return !end.bySignal && end.code == platform::kExitNormal;
}

bool isSessionEnd(const platform::ProcessEnd& end) {
    return !end.bySignal && end.code == platform::kExitDisplayLost;
}

}  // namespace

std::string supervise(const std::string& program, const std::vector<std::string>& arguments,
                      KeeperLog& log, EventReporter& events) {
    const auto logAndReport = [&](KeeperEvent event, const std::string& line) {
        log.write(line);
        events.report(event, line);
    };
    RestartPolicy policy;
    while (!platform::stopRequested()) {
        const Clock::time_point started = Clock::now();
        std::unique_ptr<platform::ChildProcess> watcher;
        try {
            watcher = std::make_unique<platform::ChildProcess>(program, arguments);
        } catch (const std::exception& failure) {
            // A failed start counts as a run of no time, so repeated failures keep doubling the
            // delay.
            const milliseconds delay = policy.delayAfter(milliseconds(0));
            logAndReport(restartEvent(delay, KeeperEvent::WatcherNotStarted),
                         watcherNotStartedLine(failure.what(), delay));
            platform::waitForStopRequest(delay);
            continue;
        }
        // The same start time stamps the start line and is later compared with the end line's
        // time.
        const platform::LocalTime startedAt = log.now();
        const std::string startedLine = watcherStartedLine(watcher->id(), program, arguments);
        log.writeAt(startedAt, startedLine);
        events.report(KeeperEvent::WatcherStarted, startedLine);
        const platform::ProcessEnd end = watchUntilEnd(*watcher, log);
        // Measured on the steady clock from before the process was created, so it is not affected
        // by clock changes.
        const milliseconds runTime = since(started);
        // The line says the run time its own timestamp and the start line's agree on.
        const platform::LocalTime endedAt = log.now();
        const milliseconds loggedTime = loggedRunTime(startedAt, endedAt, runTime);
        // A stop request, a normal exit or a lost display means no restart, so the line has no
        // restart delay.
        if (platform::stopRequested() || isNormalEnd(end) || isSessionEnd(end)) {
            const std::string line = watcherEndedLine(watcher->id(), end, loggedTime);
            log.writeAt(endedAt, line);
            if (platform::stopRequested()) {
                break;
            }
            if (isSessionEnd(end)) {
                // Only the end of the session is reported as an event; a normal end and a stop are
                // only logged.
                events.report(KeeperEvent::WatcherEnded, line);
            }
            return isNormalEnd(end) ? "the watcher ended normally" : "the desktop session ended";
        }
        // The delay is based on the measured run time, not on the logged one.
        const milliseconds delay = policy.delayAfter(runTime);
        const std::string line = watcherEndedLine(watcher->id(), end, loggedTime, delay);
        log.writeAt(endedAt, line);
        events.report(restartEvent(delay, KeeperEvent::WatcherEnded), line);
        // The finished process's object is released before the wait.
        watcher.reset();
        platform::waitForStopRequest(delay);
    }
    // Reached when the loop ends because of a stop request, either through the break or through
    // the check at the top of the loop.
    return kStopRequested;
}

}  // namespace keeper
