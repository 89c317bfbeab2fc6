#include "platform/posix/x11/main_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <array>
#include <string>

#include "platform/posix/x11/application_name.h"
#include "platform/posix/x11/bitmap_files.h"
#include "platform/posix/x11/layout_painter.h"
#include "platform/posix/x11/primary_monitor.h"
#include "platform/posix/x11/properties.h"
#include "platform/posix/x11/text_encoding.h"

namespace platform::posix::x11 {
namespace {

// _MOTIF_WM_HINTS, the hints window managers read for a window's frame.
constexpr unsigned long kMotifFunctionsAndDecorations = (1L << 0) | (1L << 1);
constexpr unsigned long kMotifMoveOnly = 1L << 2;
constexpr unsigned long kMotifBorderAndTitle = (1L << 1) | (1L << 3);

// Both forms of a name: WM_NAME-style in Latin-1 for older window managers, the _NET form in
// UTF-8.
void setNames(Display* display, const Atoms& atoms, Window window, Atom latin1Property,
              Atom utf8Property, const std::u32string& name) {
    writeText(display, window, latin1Property, XA_STRING, toLatin1(name));
    writeText(display, window, utf8Property, atoms.utf8String, toUtf8(name));
}

// The application's name and class, by which taskbars label and group its windows; the class is
// capitalised, as X conventions have it.
void setApplication(Display* display, const Atoms& atoms, Window window) {
    std::string name = applicationName();
    std::string className = name;
    if (!className.empty() && className[0] >= 'a' && className[0] <= 'z') {
        className[0] = static_cast<char>(className[0] - 'a' + 'A');
    }
    XClassHint hint{name.data(), className.data()};
    XSetClassHint(display, window, &hint);
    setNames(display, atoms, window, XA_WM_ICON_NAME, atoms.netWmIconName, fromLatin1(name));
}

// A fixed size, placed so that the window manager centres the frame where the window asks to be.
void setSizeHints(Display* display, Window window, const Area& placed) {
    XSizeHints hints{};
    hints.flags = PPosition | PSize | PMinSize | PMaxSize | PWinGravity;
    hints.x = placed.x;
    hints.y = placed.y;
    hints.width = hints.min_width = hints.max_width = placed.width;
    hints.height = hints.min_height = hints.max_height = placed.height;
    hints.win_gravity = CenterGravity;
    XSetWMNormalHints(display, window, &hints);
}

// A title bar without buttons or menu; the window can be moved, not resized or closed.
void setFrame(Display* display, const Atoms& atoms, Window window) {
    writeCardinals(display, window, atoms.motifWmHints, atoms.motifWmHints,
                   {kMotifFunctionsAndDecorations, kMotifMoveOnly, kMotifBorderAndTitle, 0, 0});
    writeCardinals(display, window, atoms.netWmWindowType, XA_ATOM, {atoms.netWmWindowTypeNormal});
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(display, window, &hints);
    // A window manager that is asked to close the window asks the application instead of
    // ending it; the application does not close it.
    std::array<Atom, 1> protocols = {atoms.wmDeleteWindow};
    XSetWMProtocols(display, window, protocols.data(), static_cast<int>(protocols.size()));
}

// _NET_WM_ICON: width, height and the ARGB pixels of each image, one after the other.
void setIcon(Display* display, const Atoms& atoms, Window window, const WindowLayout& layout) {
    std::vector<unsigned long> values;
    for (const Image& image : decodeIconFile(layout.iconFile)) {
        values.push_back(static_cast<unsigned long>(image.width));
        values.push_back(static_cast<unsigned long>(image.height));
        values.insert(values.end(), image.argb.begin(), image.argb.end());
    }
    if (!values.empty()) {
        writeCardinals(display, window, atoms.netWmIcon, XA_CARDINAL, values);
    }
}

Area centredOnPrimaryMonitor(Display* display, int width, int height) {
    const Area monitor = primaryMonitor(display);
    return Area{monitor.x + (monitor.width - width) / 2, monitor.y + (monitor.height - height) / 2,
                width, height};
}

}  // namespace

Window createMainWindow(Display* display, const Atoms& atoms, const WindowLayout& layout) {
    const Area placed = centredOnPrimaryMonitor(display, layout.clientWidth, layout.clientHeight);
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = paintLayout(display, layout);
    attributes.border_pixel = 0;
    const Window window = XCreateWindow(
        display, XDefaultRootWindow(display), placed.x, placed.y,
        static_cast<unsigned int>(placed.width), static_cast<unsigned int>(placed.height), 0,
        CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWBorderPixel, &attributes);
    // The window keeps its own reference to the pixmap.
    XFreePixmap(display, attributes.background_pixmap);

    setNames(display, atoms, window, XA_WM_NAME, atoms.netWmName, fromWindows1252(layout.title));
    setApplication(display, atoms, window);
    setSizeHints(display, window, placed);
    setFrame(display, atoms, window);
    setIcon(display, atoms, window, layout);
    return window;
}

}  // namespace platform::posix::x11
