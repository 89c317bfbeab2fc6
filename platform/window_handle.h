#pragma once
#include <cstdint>

namespace platform {

// A window of the platform's window system; 0 is "no window".
// On Win32 it holds an HWND, on X11 a Window id.
using WindowHandle = std::uintptr_t;
inline constexpr WindowHandle kNoWindow = 0;

}  // namespace platform
