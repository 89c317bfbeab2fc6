// The application's main window on Win32, TForm1: a tool window made from a layout, owned by
// the application window that carries the taskbar entry, centred on the primary monitor. Its
// client area is drawn once into a bitmap, which every paint copies.

#include <string>

#include "platform/win32/application_window.h"
#include "platform/win32/layout_painter.h"
#include "platform/win32/windows1252.h"
#include "platform/win32/windows_api.h"
#include "platform/window_system.h"

namespace platform {
namespace {

constexpr const wchar_t* kMainWindowClass = L"TForm1";
// A narrow title bar and a thin frame: no system menu, no buttons, no sizing border.
constexpr DWORD kMainWindowStyle = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS;
constexpr DWORD kMainWindowExtendedStyle = WS_EX_TOOLWINDOW;

HBITMAP clientPicture(HWND window) {
    return reinterpret_cast<HBITMAP>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

void copyClientPicture(HWND window, HDC target) {
    const HBITMAP picture = clientPicture(window);
    if (picture == nullptr) {
        return;
    }
    BITMAP size{};
    ::GetObjectW(picture, sizeof size, &size);
    const HDC source = ::CreateCompatibleDC(target);
    const HGDIOBJ previous = ::SelectObject(source, picture);
    ::BitBlt(target, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
    ::SelectObject(source, previous);
    ::DeleteDC(source);
}

void paint(HWND window) {
    PAINTSTRUCT painting{};
    const HDC dc = ::BeginPaint(window, &painting);
    copyClientPicture(window, dc);
    ::EndPaint(window, &painting);
}

LRESULT CALLBACK mainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // the picture covers the whole client area
        case WM_PAINT:
            paint(window);
            return 0;
        case WM_PRINTCLIENT:
            copyClientPicture(window, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_DESTROY:
            // Closing the main window ends the application, as closing a program's main form
            // does.
            ::PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            ::DeleteObject(clientPicture(window));
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
        default:
            break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

bool registerMainWindowClass() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = mainWindowProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = kMainWindowClass;
    return ::RegisterClassW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The outer bounds that give the layout's client area under the window's frame, centred on the
// primary monitor.
RECT centredBounds(const WindowLayout& layout) {
    RECT bounds{0, 0, layout.clientWidth, layout.clientHeight};
    ::AdjustWindowRectEx(&bounds, kMainWindowStyle, FALSE, kMainWindowExtendedStyle);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    const int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    return RECT{left, top, left + width, top + height};
}

}  // namespace

WindowHandle createMainWindow(const WindowLayout& layout) {
    if (!registerMainWindowClass()) {
        return kNoWindow;
    }
    const HWND owner = win32::toHwnd(win32::applicationWindow());
    win32::setApplicationIcon(layout.iconFile);
    const RECT bounds = centredBounds(layout);
    const HWND window = ::CreateWindowExW(
        kMainWindowExtendedStyle, kMainWindowClass, win32::fromWindows1252(layout.title).c_str(),
        kMainWindowStyle, bounds.left, bounds.top, bounds.right - bounds.left,
        bounds.bottom - bounds.top, owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(win32::paintLayout(layout)));
    }
    return win32::fromHwnd(window);
}

// The taskbar entry first, then the window, in its normal state.
void showMainWindow(WindowHandle window) {
    if (window == kNoWindow) {
        return;
    }
    ::ShowWindow(win32::toHwnd(win32::applicationWindow()), SW_SHOWNORMAL);
    ::ShowWindow(win32::toHwnd(window), SW_SHOWNORMAL);
    ::UpdateWindow(win32::toHwnd(window));
}

}  // namespace platform
