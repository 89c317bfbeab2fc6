/*
 * Fills every Atoms field by interning its X11 name: names and field addresses are paired in one
 * table, a single XInternAtoms call resolves all fourteen, and the results are copied back by
 * index.
 */
#include "platform/posix/x11/atoms.h"

#include <array>
#include <utility>

namespace platform::posix::x11 {

Atoms::Atoms(Display* display) {
    // The array size must equal the rows listed; a missing row would leave a null name and a null
    // field pointer.
    const std::array<std::pair<const char*, Atom*>, 14> named = {{
        {"UTF8_STRING", &utf8String},
        {"COMPOUND_TEXT", &compoundText},
        {"WM_STATE", &wmState},
        {"WM_PROTOCOLS", &wmProtocols},
        {"WM_DELETE_WINDOW", &wmDeleteWindow},
        {"_NET_WM_NAME", &netWmName},
        {"_NET_WM_ICON_NAME", &netWmIconName},
        {"_NET_WM_ICON", &netWmIcon},
        {"_NET_WM_WINDOW_TYPE", &netWmWindowType},
        {"_NET_WM_WINDOW_TYPE_NORMAL", &netWmWindowTypeNormal},
        {"_NET_ACTIVE_WINDOW", &netActiveWindow},
        {"_NET_SUPPORTED", &netSupported},
        {"_NET_SUPPORTING_WM_CHECK", &netSupportingWmCheck},
        {"_MOTIF_WM_HINTS", &motifWmHints},
    }};
    std::array<char*, named.size()> names{};
    for (std::size_t i = 0; i < named.size(); ++i) {
        // The const_cast only fits XInternAtoms's char** parameter.
        names[i] = const_cast<char*>(named[i].first);
    }
    std::array<Atom, named.size()> atoms{};
    // With only_if_exists False the server creates any name it lacks, so each field receives an
    // atom.
    XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, atoms.data());
    for (std::size_t i = 0; i < named.size(); ++i) {
        *named[i].second = atoms[i];
    }
}

}  // namespace platform::posix::x11
