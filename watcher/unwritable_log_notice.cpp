#include "watcher/unwritable_log_notice.h"

#include "platform/process_hygiene.h"

namespace watcher {

void UnwritableLogNotice::ended(std::string_view endMessage) {
    if (reported_ && !endMessage.empty()) {
        platform::reportProblem(endMessage, platform::LinePriority::Notice);
    }
    reported_ = false;
}

void UnwritableLogNotice::failed(std::string_view message) {
    if (!reported_) {
        // The folder takes no step log: the watcher no longer does its work.
        platform::reportProblem(message, platform::LinePriority::Error);
        reported_ = true;
    }
}

}  // namespace watcher
