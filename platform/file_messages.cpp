// The system's French messages for files that cannot be opened or created, the same on every
// platform; only the system's text for the error code comes from the backend.

#include "platform/files.h"

namespace platform {

std::string cannotOpenMessage(const std::string& path, int errorCode) {
    return "Impossible d'ouvrir le fichier \"" + path + "\". " + systemErrorText(errorCode);
}

std::string cannotCreateMessage(const std::string& path, int errorCode) {
    return "Impossible de cr\xE9"
           "er le fichier \"" +
           path + "\". " + systemErrorText(errorCode);
}

}  // namespace platform
