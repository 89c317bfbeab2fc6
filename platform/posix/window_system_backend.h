#pragma once
// The seam between the POSIX platform layer and a window system: headless by default, X11 when
// a display is available, a recording fake in tests.

#include <memory>
#include <string_view>

#include "platform/message_queue.h"
#include "platform/window_handle.h"
#include "platform/window_layout.h"

namespace platform::posix {

class WindowSystemBackend {
  public:
    virtual ~WindowSystemBackend() = default;

    // False for the headless window system only.
    virtual bool available() { return true; }

    virtual WindowHandle createMainWindow(const WindowLayout& layout) = 0;
    virtual void showMainWindow(WindowHandle window) = 0;
    virtual WindowHandle findTopLevelWindow(std::string_view title) = 0;
    virtual void hideWindow(WindowHandle window) = 0;
    virtual void hideApplication() = 0;
    virtual WindowHandle createProxyWindow(WindowHandle owner) = 0;
    virtual bool isWindow(WindowHandle window) = 0;
    virtual void destroyWindow(WindowHandle window) = 0;
    virtual WindowHandle activeWindow() = 0;
    virtual void setActiveWindow(WindowHandle window) = 0;

    // The descriptor to wait on for events, -1 when there is none.
    virtual int eventDescriptor() = 0;
    // Takes one waiting event as a Window message; false when none is waiting.
    virtual bool takeEvent(Message& message) = 0;
    virtual void dispatchEvent(const Message& message) = 0;
};

// A window system without a display: no window is ever found and nothing is shown.
class HeadlessWindowSystem : public WindowSystemBackend {
  public:
    bool available() override { return false; }
    WindowHandle createMainWindow(const WindowLayout&) override { return kNoWindow; }
    void showMainWindow(WindowHandle) override {}
    WindowHandle findTopLevelWindow(std::string_view) override { return kNoWindow; }
    void hideWindow(WindowHandle) override {}
    void hideApplication() override {}
    WindowHandle createProxyWindow(WindowHandle) override { return kNoWindow; }
    bool isWindow(WindowHandle) override { return false; }
    void destroyWindow(WindowHandle) override {}
    WindowHandle activeWindow() override { return kNoWindow; }
    void setActiveWindow(WindowHandle) override {}
    int eventDescriptor() override { return -1; }
    bool takeEvent(Message&) override { return false; }
    void dispatchEvent(const Message&) override {}
};

WindowSystemBackend& windowSystem();
// Installs the process's window system; nullptr restores the headless one.
void installWindowSystem(std::unique_ptr<WindowSystemBackend> backend);

}  // namespace platform::posix
