#include "platform/win32/application_name.h"

#include "platform/win32/windows_api.h"

namespace platform::win32 {

std::string applicationNameOf(std::string_view executablePath) {
    // With no separator, npos + 1 wraps to 0 and the whole text is kept; "C:\Q.EXE" gives "Q.EXE".
    std::string_view name = executablePath.substr(executablePath.find_last_of("\\/:") + 1);
    std::string result(name.substr(0, name.find('.')));
    if (result.size() > 1) {
        // The system's own rules for the letters of the ANSI code page.
        ::CharLowerBuffA(result.data() + 1, static_cast<DWORD>(result.size() - 1));
    }
    return result;
}

std::string applicationName() {
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut short, so an empty path, and with it an empty
    // name, is used.
    return applicationNameOf(std::string_view(path, length < MAX_PATH ? length : 0));
}

}  // namespace platform::win32
