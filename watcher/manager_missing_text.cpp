/*
 * Builds the missing-manager text from the searched paths, joined as alternatives, followed by the
 * platform's install advice.
 */
#include "watcher/manager_missing_text.h"

#include <vector>

#include "platform/dynamic_library.h"

namespace watcher {
namespace {

// "A", "A or B", "A, B or C".
std::string alternatives(const std::vector<std::string>& paths) {
    std::string text;
    // For paths A, B, C: i=1 adds ", ", i=2 is last and adds " or ", giving "A, B or C"; one path
    // gives just A, none gives an empty text.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) {
            text += i + 1 == paths.size() ? " or " : ", ";
        }
        text += paths[i];
    }
    return text;
}

}  // namespace

std::string managerMissingText() {
    return "no TWAIN data source manager at " +
           alternatives(platform::twainManagerSearchedPaths()) + ": " +
           platform::twainManagerInstallAdvice();
}

}  // namespace watcher
