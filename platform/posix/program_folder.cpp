// The program folder on POSIX: the folder of the executable's resolved path.

#include "platform/program_folder.h"

#include <unistd.h>

namespace platform {

std::string programFolder() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    path.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return path.substr(0, path.find_last_of('/') + 1);
}

}  // namespace platform
