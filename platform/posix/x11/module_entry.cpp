// The entry of libquorvel-x11.so, the module the POSIX platform loads when a display is asked for.

#include <new>
#include <type_traits>

#include "platform/posix/x11/x11_window_system.h"
#include "platform/posix/x11_module.h"

extern "C" __attribute__((visibility("default"))) platform::posix::WindowSystemBackend*
quorvel_open_x11_window_system(const char* displayName) {
    static_assert(std::is_same_v<decltype(&quorvel_open_x11_window_system),
                                 platform::posix::OpenX11WindowSystem>);
    try {
        return platform::posix::x11::openX11WindowSystem(displayName).release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
