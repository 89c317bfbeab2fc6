#pragma once
// The atoms the window system names, interned together in one round trip.

#include <X11/Xlib.h>

namespace platform::posix::x11 {

struct Atoms {
    explicit Atoms(Display* display);

    Atom utf8String = None;
    Atom compoundText = None;
    Atom wmState = None;
    Atom wmProtocols = None;
    Atom wmDeleteWindow = None;
    Atom netWmName = None;
    Atom netWmIconName = None;
    Atom netWmIcon = None;
    Atom netWmWindowType = None;
    Atom netWmWindowTypeNormal = None;
    Atom netActiveWindow = None;
    Atom netSupported = None;
    Atom netSupportingWmCheck = None;
    Atom motifWmHints = None;
};

}  // namespace platform::posix::x11
