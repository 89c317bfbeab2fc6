// The message for a program that cannot be started, in the style of the file messages; only the
// system's text for the error code comes from the backend.

#include "platform/files.h"
#include "platform/shell.h"

namespace platform {

std::string cannotStartMessage(const std::string& path, int errorCode) {
    return "Impossible de lancer \"" + path + "\". " + systemErrorText(errorCode);
}

}  // namespace platform
