#pragma once
// The application's own window, as the application object of a windowed program has one: never
// seen itself (it has no size), it carries the application's taskbar entry, with the
// application's name and icon, and owns the main window, which as a tool window has no entry
// of its own. Showing and hiding it shows and hides the entry.

#include <cstdint>
#include <span>

#include "platform/window_handle.h"

namespace platform::win32 {

// Made on first use, titled after the executable; kNoWindow when it cannot be made.
WindowHandle applicationWindow();

// The taskbar's icons, from an ICO file held in memory; an empty file changes nothing.
void setApplicationIcon(std::span<const std::uint8_t> iconFile);

}  // namespace platform::win32
