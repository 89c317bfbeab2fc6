#pragma once
// Draws a window layout's client area, once, into a bitmap. The window paints itself by copying
// the bitmap, so it shows at once on every repaint, even while a tick keeps the thread busy
// elsewhere.

#include "platform/win32/windows_api.h"
#include "platform/window_layout.h"

namespace platform::win32 {

// A bitmap compatible with the screen, of the layout's client size. The caller deletes it.
HBITMAP paintLayout(const WindowLayout& layout);

}  // namespace platform::win32
