/*
 * Loads the X11 window system from a shared module in the given folder at run time and opens the
 * display through the module's C entry. A module or entry that cannot be found becomes one warning
 * through the crash reporter and no window system.
 */
#include "platform/posix/x11_module.h"

#include <dlfcn.h>

#include "platform/crash_reporter.h"

namespace platform::posix {

std::unique_ptr<WindowSystemBackend> loadX11WindowSystem(const std::string& folder,
                                                         const char* displayName) {
    const std::string path = folder + kX11ModuleFileName;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module != nullptr ? ::dlsym(module, kX11ModuleEntry) : nullptr;
    // dlerror() may give null, and the module's path is reported in its place.
    if (entry == nullptr) {
        // dlerror() names the file and what is wrong with it.
        const char* reason = ::dlerror();
        reportCrash(
            "cannot load the X11 window system: " + std::string(reason != nullptr ? reason : path) +
                "; running without windows on DISPLAY " + displayName,
            LinePriority::Warning);
        return nullptr;
    }
    const auto open = reinterpret_cast<OpenX11WindowSystem>(entry);
    // The pointer the entry returns is owned from here on.
    return std::unique_ptr<WindowSystemBackend>(open(displayName));
}

}  // namespace platform::posix
