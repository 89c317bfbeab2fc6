/*
 * Picks one of three reasons why the source list could not be read by testing, in order, whether
 * the manager file exists and whether its link holds a library, and otherwise reports that the
 * manager refused to open.
 */
#include "probe/manager_diagnosis.h"

#include "platform/dynamic_library.h"
#include "probe/quoted_text.h"
#include "watcher/manager_missing_text.h"

namespace probe {

std::string managerFailureText(const std::string& managerPath,
                               const twain::TIETwainManagerLink& link) {
    const std::string path = visibleText(managerPath);
    if (!platform::isRegularFile(managerPath)) {
        const std::string missing = platform::missingTwainManagerText();
        // When the platform gives no text for a missing manager, the watcher's own message is
        // used, with its control bytes spelled out.
        return missing.empty() ? visibleText(watcher::managerMissingText()) : missing;
    }
    if (link.library == nullptr) {
        return "the TWAIN data source manager " + path +
               " cannot be loaded: not a library, or without DSM_Entry";
    }
    return "the TWAIN data source manager " + path + " refused to open";
}

}  // namespace probe
