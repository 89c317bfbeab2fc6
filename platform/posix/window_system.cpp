#include "platform/window_system.h"

#include <cstdlib>
#include <string>

#include "platform/posix/window_system_backend.h"
#include "platform/posix/x11_module.h"
#include "platform/program_folder.h"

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

// X11 when the environment names a display that can be opened; headless otherwise, and then
// the program still runs its timers without showing or finding any window. A program built
// without X11 has no module to load and is always headless.
void startWindowSystem() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0' || !QUORVEL_X11_MODULE) {
        return;
    }
    if (auto x11 = posix::loadX11WindowSystem(programFolder(), display)) {
        posix::installWindowSystem(std::move(x11));
    }
}
bool windowSystemAvailable() {
    return posix::windowSystem().available();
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
