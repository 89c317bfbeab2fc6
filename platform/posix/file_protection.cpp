// An all-users install with a Startup folder is a Windows matter: there is nothing to protect
// here, and the step says so rather than pretend.

#include "platform/file_protection.h"

namespace platform {

FileAccess protectedFileAccess() {
    return {};
}

std::string protectFile(const std::string& path) {
    return "protecting " + path + " is supported on Windows only";
}

}  // namespace platform
