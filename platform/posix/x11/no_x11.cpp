// Built instead of the X11 window system where X11 or Xft was missing at build time: the program
// then always runs headless.

#include "platform/posix/x11/x11_window_system.h"

namespace platform::posix::x11 {

std::unique_ptr<WindowSystemBackend> openX11WindowSystem(const std::string&) {
    return nullptr;
}

}  // namespace platform::posix::x11
