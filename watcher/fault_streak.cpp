/*
 * Turns each tick's fault into one line when it starts and one when it ends, by keeping the last
 * fault and comparing messages.
 */
#include "watcher/fault_streak.h"

#include "platform/process_hygiene.h"

namespace watcher {

void FaultStreak::update(const std::optional<FeederFault>& fault) {
    // A repeated message says nothing, so a lasting fault is reported only once.
    if (!fault || fault->message == current_.message) {
        return;
    }
    if (!current_.message.empty()) {
        platform::reportProblem(current_.endMessage, platform::LinePriority::Notice);
    }
    if (!fault->message.empty()) {
        platform::reportProblem(fault->message, fault->priority);
    }
    current_ = *fault;
}

}  // namespace watcher
