// Windows of the Win32 window system.

#include "platform/window_system.h"

#include <string>

#include "platform/win32/application_window.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// Hidden, with a border and a system menu: a parent the TWAIN manager can own dialogs with.
constexpr DWORD kProxyWindowStyle = 0x80880000;

}  // namespace

void startWindowSystem() {
    // Windows has its window system in every process; nothing to connect to.
}

bool windowSystemAvailable() {
    return true;
}

WindowHandle findTopLevelWindow(std::string_view title) {
    const std::string zeroTerminated(title);
    return win32::fromHwnd(::FindWindowA(nullptr, zeroTerminated.c_str()));
}

void hideWindow(WindowHandle window) {
    if (window != kNoWindow) {
        ::ShowWindow(win32::toHwnd(window), SW_HIDE);
    }
}

void hideApplication() {
    hideWindow(win32::applicationWindow());
}

WindowHandle createProxyWindow(WindowHandle owner) {
    // A failed creation yields the null handle, which serves as a parent all the same.
    return win32::fromHwnd(::CreateWindowExA(0, "STATIC", "Acquire Proxy", kProxyWindowStyle,
                                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                             CW_USEDEFAULT, win32::toHwnd(owner), nullptr,
                                             ::GetModuleHandleA(nullptr), nullptr));
}

bool isWindow(WindowHandle window) {
    return ::IsWindow(win32::toHwnd(window)) != FALSE;
}

void destroyWindow(WindowHandle window) {
    ::DestroyWindow(win32::toHwnd(window));
}

WindowHandle activeWindow() {
    return win32::fromHwnd(::GetActiveWindow());
}

void setActiveWindow(WindowHandle window) {
    ::SetActiveWindow(win32::toHwnd(window));
}

}  // namespace platform
