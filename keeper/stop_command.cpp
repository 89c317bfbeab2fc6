/*
 * Looks up the process id of the lock's holder, sends it a stop request, and waits for the lock to
 * become free. Both waits share one deadline of kStopLimit from the start of the call. Waiting is
 * done by polling every 20 ms.
 */
#include "keeper/stop_command.h"

#include <optional>
#include <thread>

#include "platform/instance_lock.h"
#include "platform/stop_signal.h"

namespace keeper {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kLookAgain{20};

template <typename Condition>
bool waitFor(Condition condition, Clock::time_point deadline) {
    // The condition is checked before the deadline, so a condition that holds right at the
    // deadline still counts. Returns false only on timing out.
    while (!condition()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kLookAgain);
    }
    return true;
}

}  // namespace

int stopRunningKeeper(const std::string& lockPath, std::optional<long>& stopped,
                      std::string& error) {
    stopped.reset();
    const Clock::time_point deadline = Clock::now() + kStopLimit;
    std::optional<long> keeperId;
    // A keeper that has just taken the lock writes its id an instant later.
    const bool found = waitFor(
        [&] {
            keeperId = platform::instanceLockHolder(lockPath);
            // Looking stops as soon as the holder's id is known or the lock is free.
            return keeperId || platform::instanceLockFree(lockPath);
        },
        deadline);
    // Checked again after the wait, so a keeper that ended in the meantime counts as none running,
    // and `stopped` stays empty.
    if (platform::instanceLockFree(lockPath)) {
        return 0;
    }
    if (!found || !keeperId || !platform::sendStopRequest(*keeperId)) {
        error = "cannot reach the running keeper of " + lockPath;
        return 1;
    }
    if (!waitFor([&] { return platform::instanceLockFree(lockPath); }, deadline)) {
        error = "the keeper (process " + std::to_string(*keeperId) + ") has not ended within " +
                std::to_string(kStopLimit.count() / 1000) + " s";
        return 1;
    }
    stopped = keeperId;
    return 0;
}

}  // namespace keeper
