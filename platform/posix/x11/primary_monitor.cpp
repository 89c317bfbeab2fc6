/*
 * Finds the rectangle of the primary monitor through RandR monitors. It falls back to the whole
 * default screen when the server lacks RandR 1.5 or reports nothing.
 */
#include "platform/posix/x11/primary_monitor.h"

#include <X11/extensions/Xrandr.h>

namespace platform::posix::x11 {
namespace {

bool hasMonitors(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // XRRGetMonitors needs version 1.5, so a server with 1.4 or without the extension gives false.
    return XRRQueryExtension(display, &eventBase, &errorBase) != 0 &&
           XRRQueryVersion(display, &major, &minor) != 0 &&
           (major > 1 || (major == 1 && minor >= 5));
}

}  // namespace

Area primaryMonitor(Display* display) {
    const int screen = XDefaultScreen(display);
    Area area{0, 0, XDisplayWidth(display, screen), XDisplayHeight(display, screen)};
    if (!hasMonitors(display)) {
        return area;
    }
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, XRootWindow(display, screen), True, &count);
    if (monitors == nullptr) {
        return area;
    }
    // Stays 0 when no monitor is marked primary, which picks the first.
    int chosen = 0;
    for (int i = 0; i < count; ++i) {
        if (monitors[i].primary != 0) {
            chosen = i;
            break;
        }
    }
    // With zero monitors, the whole-screen area stands.
    if (count > 0) {
        const XRRMonitorInfo& monitor = monitors[chosen];
        area = Area{monitor.x, monitor.y, monitor.width, monitor.height};
    }
    XRRFreeMonitors(monitors);
    return area;
}

}  // namespace platform::posix::x11
