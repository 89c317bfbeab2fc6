#pragma once
// Where the primary monitor lies on the screen, for centring a window on it.

#include <X11/Xlib.h>

namespace platform::posix::x11 {

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The monitor the user marked primary (RandR 1.5), else the first one, else the whole screen.
Area primaryMonitor(Display* display);

}  // namespace platform::posix::x11
