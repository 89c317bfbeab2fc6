#include "watcher/tick_watchdog.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/crash_reporter.h"
#include "platform/exit_codes.h"
#include "platform/failure.h"
#include "platform/process_exit.h"
#include "watcher/step_log.h"

namespace watcher {
namespace {

// Beyond a day a limit means no limit anyone wants.
constexpr long long kLongestTickLimitS = 24 * 60 * 60;

// The tick in progress: its program folder and its step. The step is read by the thread that
// ends the process, while the tick's own thread is stuck in the driver (or has crashed there).
struct TickInProgress {
    const std::function<std::string()>* programFolder = nullptr;
    const std::int32_t* step = nullptr;
};

std::atomic<const TickInProgress*> currentTick{nullptr};

// Writes the failure line of the tick in progress, reports, and ends the process. A second
// caller (the watchdog and a crash at once) waits here for the first to end it.
[[noreturn]] void endTick(const std::string& message, int exitCode) {
    static std::mutex ending;
    ending.lock();
    if (const TickInProgress* tick = currentTick.load()) {
        try {
            writeStepLog((*tick->programFolder)(), *tick->step, failureLines(message));
        } catch (const std::exception& failure) {
            platform::reportCrash(platform::failureMessage(failure));
        }
    }
    platform::reportCrash(message);
    platform::endProcessNow(exitCode);
}

std::chrono::seconds configuredTickLimit() {
    std::string complaint;
    const std::chrono::seconds limit = tickLimitFrom(std::getenv(kTickLimitVariable), complaint);
    if (!complaint.empty()) {
        platform::reportCrash(complaint, platform::LinePriority::Warning);
    }
    return limit;
}

}  // namespace

std::chrono::seconds tickLimitFrom(const char* value, std::string& complaint) {
    complaint.clear();
    if (value == nullptr) {
        return kDefaultTickLimit;
    }
    const std::string text(value);
    long long seconds = 0;
    bool good = !text.empty();
    for (const char c : text) {
        good = good && c >= '0' && c <= '9' && seconds <= kLongestTickLimitS;
        seconds = good ? seconds * 10 + (c - '0') : seconds;
    }
    if (good && seconds >= 1 && seconds <= kLongestTickLimitS) {
        return std::chrono::seconds(seconds);
    }
    complaint = std::string(kTickLimitVariable) + "=\"" + text +
                "\" is not a whole number of seconds from 1 to " +
                std::to_string(kLongestTickLimitS) + "; the tick limit stays at " +
                std::to_string(kDefaultTickLimit.count()) + " s";
    return kDefaultTickLimit;
}

TickWatchdog::TickWatchdog(std::function<std::string()> programFolder)
    : programFolder_(std::move(programFolder)),
      limit_([] {
          // Read once in the process: a bad value is reported once.
          static const std::chrono::seconds limit = configuredTickLimit();
          return limit;
      }()),
      deadline_([this] {
          endTick("the tick has not ended after " + std::to_string(limit_.count()) +
                      " s, its limit (" + kTickLimitVariable +
                      "): a call into the scanner driver does not return; Quorvel ends with "
                      "exit code " +
                      std::to_string(platform::kExitTickWatchdog),
                  platform::kExitTickWatchdog);
      }) {}

TickWatchdog::Guard::Guard(TickWatchdog& watchdog, const std::int32_t& step) : watchdog_(watchdog) {
    static thread_local TickInProgress tick;
    tick = TickInProgress{&watchdog.programFolder_, &step};
    currentTick.store(&tick);
    try {
        watchdog_.deadline_.arm(watchdog_.limit_);
        armed_ = true;
    } catch (const std::exception& failure) {
        // The tick runs without a limit rather than not at all.
        platform::reportCrash(platform::failureMessage(failure), platform::LinePriority::Warning);
    }
}

TickWatchdog::Guard::~Guard() {
    if (armed_) {
        watchdog_.deadline_.disarm();
    }
    currentTick.store(nullptr);
}

void endOnCrash(std::string_view description) {
    endTick("crash: " + std::string(description) + "; Quorvel ends with exit code " +
                std::to_string(platform::kExitDriverCrash),
            platform::kExitDriverCrash);
}

}  // namespace watcher
