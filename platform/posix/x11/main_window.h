#pragma once
// The application's main window made from a layout: a fixed-size window with a title bar and no
// buttons, centred on the primary monitor, carrying the application's name and icon for the
// taskbar. Made unmapped; the caller shows it.

#include <X11/Xlib.h>

#include "platform/posix/x11/atoms.h"
#include "platform/window_layout.h"

namespace platform::posix::x11 {

Window createMainWindow(Display* display, const Atoms& atoms, const WindowLayout& layout);

}  // namespace platform::posix::x11
