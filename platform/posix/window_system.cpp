#include "platform/window_system.h"

#include "platform/posix/window_system_backend.h"

namespace platform {
namespace posix {
namespace {

std::unique_ptr<WindowSystemBackend>& installed() {
    static std::unique_ptr<WindowSystemBackend> backend = std::make_unique<HeadlessWindowSystem>();
    return backend;
}

}  // namespace

WindowSystemBackend& windowSystem() {
    return *installed();
}

void installWindowSystem(std::unique_ptr<WindowSystemBackend> backend) {
    installed() = backend ? std::move(backend) : std::make_unique<HeadlessWindowSystem>();
}

}  // namespace posix

void startWindowSystem() {
    // Only the headless window system exists so far.
}
WindowHandle createMainWindow(const WindowLayout& layout) {
    return posix::windowSystem().createMainWindow(layout);
}
void showMainWindow(WindowHandle window) {
    posix::windowSystem().showMainWindow(window);
}
WindowHandle findTopLevelWindow(std::string_view title) {
    return posix::windowSystem().findTopLevelWindow(title);
}
void hideWindow(WindowHandle window) {
    posix::windowSystem().hideWindow(window);
}
void hideApplication() {
    posix::windowSystem().hideApplication();
}
WindowHandle createProxyWindow(WindowHandle owner) {
    return posix::windowSystem().createProxyWindow(owner);
}
bool isWindow(WindowHandle window) {
    return posix::windowSystem().isWindow(window);
}
void destroyWindow(WindowHandle window) {
    posix::windowSystem().destroyWindow(window);
}
WindowHandle activeWindow() {
    return posix::windowSystem().activeWindow();
}
void setActiveWindow(WindowHandle window) {
    posix::windowSystem().setActiveWindow(window);
}

}  // namespace platform
