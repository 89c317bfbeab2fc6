#pragma once
// The top-level windows of a display and their titles, as Windows' FindWindow sees them: every
// application window directly under the root, shown or hidden. Under a window manager that
// frames its windows, the application's window inside each frame stands for the frame.

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/x11/atoms.h"

namespace platform::posix::x11 {

// From the top of the stacking order down.
std::vector<Window> topLevelWindows(Display* display, const Atoms& atoms);

// The title a window manager shows: _NET_WM_NAME when the window has it, else WM_NAME. Nothing
// for a window without either.
std::optional<std::u32string> windowTitle(Display* display, const Atoms& atoms, Window window);

}  // namespace platform::posix::x11
