#include "watcher/streak_notice.h"

#include "platform/process_hygiene.h"

namespace watcher {

void StreakNotice::failed(std::string_view message) {
    if (!reported_) {
        // The folder takes no step log: the watcher no longer does its work.
        platform::reportProblem(message, platform::LinePriority::Error);
        reported_ = true;
    }
}

}  // namespace watcher
