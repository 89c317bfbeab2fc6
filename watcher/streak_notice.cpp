#include "watcher/streak_notice.h"

#include "platform/process_hygiene.h"

namespace watcher {

void StreakNotice::ended(std::string_view endMessage) {
    if (reported_ && !endMessage.empty()) {
        platform::reportProblem(endMessage, platform::LinePriority::Notice);
    }
    reported_ = false;
}

void StreakNotice::failed(std::string_view message) {
    if (!reported_) {
        // Every fault said this way (no step log, no manager) keeps the watcher from its work.
        platform::reportProblem(message, platform::LinePriority::Error);
        reported_ = true;
    }
}

}  // namespace watcher
