#pragma once
// The Windows API as the Win32 backend includes it, and the conversions between the platform
// layer's plain handle values and the API's handle types.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/window_handle.h"

namespace platform::win32 {

inline HWND toHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(window);
}

inline WindowHandle fromHwnd(HWND window) {
    return reinterpret_cast<WindowHandle>(window);
}

}  // namespace platform::win32
