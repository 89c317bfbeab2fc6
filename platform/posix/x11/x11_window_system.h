#pragma once
// The X11 window system: Xlib for windows and events, Xft for text.

#include <memory>
#include <string>

#include "platform/posix/window_system_backend.h"

namespace platform::posix::x11 {

// Connects to `displayName`; nothing when the display cannot be opened, or when the program was
// built without X11.
std::unique_ptr<WindowSystemBackend> openX11WindowSystem(const std::string& displayName);

}  // namespace platform::posix::x11
