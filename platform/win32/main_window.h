#pragma once
// The application's main window on Win32. Until the start-up window's drawing comes to this
// backend, it is a plain top-level window of the layout's title and client size.

#include "platform/window_handle.h"

namespace platform::win32 {

// The window that carries the application's taskbar entry: the main window once it is made,
// kNoWindow before.
WindowHandle applicationWindow();

}  // namespace platform::win32
