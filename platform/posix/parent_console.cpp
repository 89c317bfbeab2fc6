#include "platform/parent_console.h"

namespace platform {

void writeToParentConsole() {
    // Standard output and error are the terminal's or a redirection already.
}

}  // namespace platform
