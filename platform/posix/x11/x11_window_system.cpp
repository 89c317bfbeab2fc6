#include "platform/posix/x11/x11_window_system.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <set>

#include "platform/posix/x11/atoms.h"
#include "platform/posix/x11/display_loss.h"
#include "platform/posix/x11/error_trap.h"
#include "platform/posix/x11/main_window.h"
#include "platform/posix/x11/properties.h"
#include "platform/posix/x11/text_encoding.h"
#include "platform/posix/x11/title_match.h"
#include "platform/posix/x11/top_level_windows.h"

namespace platform::posix::x11 {
namespace {

// _NET_ACTIVE_WINDOW's source indication for a request from an application.
constexpr long kRequestFromApplication = 1;

Window asWindow(WindowHandle handle) {
    return static_cast<Window>(handle);
}

class X11WindowSystem final : public WindowSystemBackend {
  public:
    explicit X11WindowSystem(Display* display) : display_(display), atoms_(display) {}
    ~X11WindowSystem() override { XCloseDisplay(display_); }
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    WindowHandle createMainWindow(const WindowLayout& layout) override {
        const Window window = x11::createMainWindow(display_, atoms_, layout);
        ownWindows_.insert(window);
        mainWindows_.insert(window);
        XFlush(display_);
        return window;
    }

    // On screen when this returns.
    void showMainWindow(WindowHandle handle) override {
        const Window window = asWindow(handle);
        if (!mainWindows_.contains(window)) {
            return;
        }
        XMapRaised(display_, window);
        XSync(display_, False);
        shownMainWindows_.insert(window);
    }

    WindowHandle findTopLevelWindow(std::string_view title) override {
        const std::u32string wanted = fromWindows1252(title);
        for (const Window window : topLevelWindows(display_, atoms_)) {
            const auto found = windowTitle(display_, atoms_, window);
            if (found && sameTitle(*found, wanted)) {
                return window;
            }
        }
        return kNoWindow;
    }

    void hideWindow(WindowHandle handle) override {
        if (handle == kNoWindow) {
            return;
        }
        withdraw(asWindow(handle));
        XFlush(display_);
    }

    // The application's taskbar entries are its shown main windows.
    void hideApplication() override {
        const std::set<Window> shown = shownMainWindows_;
        for (const Window window : shown) {
            withdraw(window);
        }
        XFlush(display_);
    }

    WindowHandle createProxyWindow(WindowHandle owner) override {
        const Window parent = owner != kNoWindow ? asWindow(owner) : XDefaultRootWindow(display_);
        ErrorTrap trap(display_);
        const Window window = XCreateSimpleWindow(display_, parent, 0, 0, 1, 1, 0, 0, 0);
        writeText(display_, window, XA_WM_NAME, XA_STRING, "Acquire Proxy");
        if (trap.failed()) {
            return kNoWindow;
        }
        ownWindows_.insert(window);
        return window;
    }

    bool isWindow(WindowHandle handle) override {
        if (handle == kNoWindow) {
            return false;
        }
        ErrorTrap trap(display_);
        XWindowAttributes attributes{};
        const Status status = XGetWindowAttributes(display_, asWindow(handle), &attributes);
        return !trap.failed() && status != 0;
    }

    void destroyWindow(WindowHandle handle) override {
        if (handle == kNoWindow) {
            return;
        }
        const Window window = asWindow(handle);
        ErrorTrap trap(display_);
        XDestroyWindow(display_, window);
        trap.failed();
        ownWindows_.erase(window);
        mainWindows_.erase(window);
        shownMainWindows_.erase(window);
    }

    // As on Windows, only a window of the application counts; another application's is none.
    WindowHandle activeWindow() override {
        Window focus = None;
        if (windowManagerKeepsActiveWindow()) {
            const auto active = readCardinals(display_, root(), atoms_.netActiveWindow, XA_WINDOW);
            focus = active.empty() ? None : active.front();
        } else {
            int revertTo = 0;
            XGetInputFocus(display_, &focus, &revertTo);
        }
        return ownWindows_.contains(focus) ? focus : kNoWindow;
    }

    // Only the application's own windows can be activated; none leaves the focus where it is.
    void setActiveWindow(WindowHandle handle) override {
        const Window window = asWindow(handle);
        if (!ownWindows_.contains(window)) {
            return;
        }
        if (windowManagerKeepsActiveWindow()) {
            askWindowManagerToActivate(window);
            return;
        }
        ErrorTrap trap(display_);
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        // A hidden window cannot take the focus; the request then changes nothing.
        trap.failed();
    }

    int eventDescriptor() override { return XConnectionNumber(display_); }

    bool takeEvent(Message& message) override {
        // Also sends the requests still buffered, before the queue waits on the descriptor.
        if (XPending(display_) == 0) {
            return false;
        }
        XEvent event{};
        XNextEvent(display_, &event);
        message = Message{Message::Kind::Window, event.type, event.xany.window};
        return true;
    }

    // The server paints the windows from their background pixmaps, and a close request from a
    // window manager is refused: the start-up window has no close button. No event needs work.
    void dispatchEvent(const Message&) override {}

  private:
    Window root() const { return XDefaultRootWindow(display_); }

    // Hides the window and tells the window manager that it is withdrawn, taskbar entry and all.
    void withdraw(Window window) {
        ErrorTrap trap(display_);
        XWithdrawWindow(display_, window, XDefaultScreen(display_));
        trap.failed();
        shownMainWindows_.erase(window);
    }

    // A running EWMH window manager: its check window exists and it announces
    // _NET_ACTIVE_WINDOW.
    bool windowManagerKeepsActiveWindow() {
        const auto check = readCardinals(display_, root(), atoms_.netSupportingWmCheck, XA_WINDOW);
        if (check.empty() || !isWindow(check.front())) {
            return false;
        }
        for (const unsigned long atom :
             readCardinals(display_, root(), atoms_.netSupported, XA_ATOM)) {
            if (atom == atoms_.netActiveWindow) {
                return true;
            }
        }
        return false;
    }

    void askWindowManagerToActivate(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atoms_.netActiveWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = kRequestFromApplication;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XFlush(display_);
    }

    Display* display_;
    Atoms atoms_;
    std::set<Window> ownWindows_;
    std::set<Window> mainWindows_;
    std::set<Window> shownMainWindows_;
};

}  // namespace

std::unique_ptr<WindowSystemBackend> openX11WindowSystem(const std::string& displayName) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) {
        return nullptr;
    }
    installErrorHandler();
    installDisplayLossHandler();
    return std::make_unique<X11WindowSystem>(display);
}

}  // namespace platform::posix::x11
