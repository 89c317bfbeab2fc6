/*
 * Keeps a zero-sized window of a private class as the application's taskbar entry, and sets its
 * big and small icons from an ICO image. applicationWindow holds the handle in a function-local
 * static; setApplicationIcon goes through it, so whichever is called first creates the window.
 */
#include "platform/win32/application_window.h"

#include "platform/win32/application_name.h"
#include "platform/win32/icon_file.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {
namespace {

constexpr const char* kApplicationWindowClass = "TApplication";
// A title bar, a system menu and a minimise button make a window the taskbar shows; at no size
// it never shows itself.
constexpr DWORD kApplicationWindowStyle =
    WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;

bool registerApplicationWindowClass() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcA;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kApplicationWindowClass;
    // After a destroyed window is remade, registering again fails with ERROR_CLASS_ALREADY_EXISTS,
    // which counts as success.
    return ::RegisterClassA(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND createApplicationWindow() {
    if (!registerApplicationWindowClass()) {
        return nullptr;
    }
    // In the middle of the primary monitor, where a taskbar preview would show it.
    const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2;
    return ::CreateWindowExA(0, kApplicationWindowClass, applicationName().c_str(),
                             kApplicationWindowStyle, x, y, 0, 0, nullptr, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
}

void replaceIcon(HWND window, WPARAM which, HICON icon) {
    const auto previous = reinterpret_cast<HICON>(
        ::SendMessageA(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon)));
    // WM_SETICON returns the icon it replaced, which is destroyed unless it is the one just set,
    // so repeated calls leave no icons behind.
    if (previous != nullptr && previous != icon) {
        ::DestroyIcon(previous);
    }
}

}  // namespace

WindowHandle applicationWindow() {
    static HWND window = nullptr;
    // IsWindow catches a handle whose window has been destroyed, so a new window is created.
    if (window == nullptr || ::IsWindow(window) == FALSE) {
        window = createApplicationWindow();
    }
    return fromHwnd(window);
}

void setApplicationIcon(std::span<const std::uint8_t> iconFile) {
    if (iconFile.empty()) {
        return;
    }
    const HWND window = toHwnd(applicationWindow());
    replaceIcon(window, ICON_BIG, iconFromFile(iconFile, ::GetSystemMetrics(SM_CXICON)));
    replaceIcon(window, ICON_SMALL, iconFromFile(iconFile, ::GetSystemMetrics(SM_CXSMICON)));
}

}  // namespace platform::win32
