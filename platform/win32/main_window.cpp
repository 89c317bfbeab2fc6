#include "platform/win32/main_window.h"

#include "platform/win32/windows_api.h"
#include "platform/window_system.h"

namespace platform {
namespace {

constexpr const char* kMainWindowClass = "TForm1";
constexpr DWORD kMainWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

WindowHandle& mainWindow() {
    static WindowHandle window = kNoWindow;
    return window;
}

LRESULT CALLBACK mainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY && win32::fromHwnd(window) == mainWindow()) {
        // Closing the main window ends the application, as closing a program's main form does.
        mainWindow() = kNoWindow;
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

bool registerMainWindowClass() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = mainWindowProcedure;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kMainWindowClass;
    return ::RegisterClassA(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The outer size that gives the layout's client area under the window's style.
SIZE outerSize(const WindowLayout& layout) {
    RECT bounds{0, 0, layout.clientWidth, layout.clientHeight};
    ::AdjustWindowRectEx(&bounds, kMainWindowStyle, FALSE, 0);
    return SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top};
}

}  // namespace

namespace win32 {

WindowHandle applicationWindow() {
    return mainWindow();
}

}  // namespace win32

WindowHandle createMainWindow(const WindowLayout& layout) {
    if (!registerMainWindowClass()) {
        return kNoWindow;
    }
    const SIZE size = outerSize(layout);
    const HWND window = ::CreateWindowExA(
        0, kMainWindowClass, layout.title.c_str(), kMainWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
        size.cx, size.cy, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    mainWindow() = win32::fromHwnd(window);
    return mainWindow();
}

void showMainWindow(WindowHandle window) {
    if (window != kNoWindow) {
        ::ShowWindow(win32::toHwnd(window), SW_SHOWNORMAL);
        ::UpdateWindow(win32::toHwnd(window));
    }
}

}  // namespace platform
