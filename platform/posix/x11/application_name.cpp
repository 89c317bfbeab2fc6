/*
 * Turns an executable path, or the target of /proc/self/exe, into the taskbar name by dropping the
 * folder and everything from the first period, then lowering ASCII capitals after the first
 * character.
 */
#include "platform/posix/x11/application_name.h"

#include <unistd.h>

namespace platform::posix::x11 {

std::string applicationNameOf(std::string_view executablePath) {
    // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is kept.
    std::string_view name = executablePath.substr(executablePath.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    std::string result(name);
    for (std::size_t i = 1; i < result.size(); ++i) {
        if (result[i] >= 'A' && result[i] <= 'Z') {
            result[i] = static_cast<char>(result[i] - 'A' + 'a');
        }
    }
    return result;
}

std::string applicationName() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    path.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return applicationNameOf(path);
}

}  // namespace platform::posix::x11
