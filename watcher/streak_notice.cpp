#include "watcher/streak_notice.h"

#include "platform/process_hygiene.h"

namespace watcher {

void StreakNotice::failed(std::string_view message) {
    if (!reported_) {
        platform::reportProblem(message);
        reported_ = true;
    }
}

}  // namespace watcher
