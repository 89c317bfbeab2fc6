#pragma once
// Draws a window layout's client area, once, into a pixmap of the screen's default visual. The
// window takes the pixmap as its background, so the server repaints it on every exposure
// without a round trip to the application, even while a tick keeps the application busy.

#include <X11/Xlib.h>

#include "platform/window_layout.h"

namespace platform::posix::x11 {

// The caller frees the pixmap.
Pixmap paintLayout(Display* display, const WindowLayout& layout);

}  // namespace platform::posix::x11
