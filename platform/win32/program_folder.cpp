#include "platform/program_folder.h"

#include "platform/win32/windows_api.h"

namespace platform {
namespace {

std::string executablePath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A length that fills the whole buffer means the path was cut short.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::string programFolder() {
    const std::string path = executablePath();
    return path.substr(0, path.find_last_of("\\:") + 1);
}

}  // namespace platform
