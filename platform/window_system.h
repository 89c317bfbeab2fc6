#pragma once
// Windows of the platform's window system, as the watcher and the TWAIN session need them.

#include <string>
#include <string_view>

#include "platform/window_handle.h"

namespace platform {

// Connects to the machine's window system, once at start: a display when one is available,
// headless otherwise.
void startWindowSystem();

// False where the program runs headless: no window is ever found or shown.
bool windowSystemAvailable();

// The top-level window whose whole title equals `title`, letter case aside, shown or hidden;
// kNoWindow when there is none.
WindowHandle findTopLevelWindow(std::string_view title);

// Hides a window (kNoWindow: nothing happens).
void hideWindow(WindowHandle window);

// Hides the application's taskbar entry.
void hideApplication();

// The hidden window that parents the TWAIN manager: a child of `owner`, or top-level when
// `owner` is kNoWindow. May be kNoWindow where there is no window system.
WindowHandle createProxyWindow(WindowHandle owner);
bool isWindow(WindowHandle window);
void destroyWindow(WindowHandle window);

WindowHandle activeWindow();
void setActiveWindow(WindowHandle window);

}  // namespace platform

#include "platform/window_layout.h"

namespace platform {

// The application's main window, made from a layout and not yet shown; kNoWindow when there is
// no window system.
WindowHandle createMainWindow(const WindowLayout& layout);

// Shows the main window in its normal state, with the application's taskbar entry.
void showMainWindow(WindowHandle window);

}  // namespace platform
