/*
 * Lists the root's children from the top of the stacking order down. Each frame is replaced by the
 * first window under it, up to four levels deep, that carries WM_STATE. windowTitle then reads a
 * title from _NET_WM_NAME or WM_NAME and decodes it by the property's type.
 */
#include "platform/posix/x11/top_level_windows.h"

#include <X11/Xatom.h>

#include "platform/posix/x11/properties.h"
#include "platform/posix/x11/text_encoding.h"

namespace platform::posix::x11 {
namespace {

// Frames nest the application's window at most this deep.
constexpr int kDeepestFrame = 4;

// Bottom-most first, as the server stacks them.
std::vector<Window> children(Display* display, Window parent) {
    Window root = None;
    Window parentOfParent = None;
    Window* list = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    // A failed query or an empty list gives an empty vector; the list Xlib returned is freed
    // either way.
    if (XQueryTree(display, parent, &root, &parentOfParent, &list, &count) != 0 &&
        list != nullptr) {
        result.assign(list, list + count);
    }
    if (list != nullptr) {
        XFree(list);
    }
    return result;
}

// Window managers put WM_STATE on the application windows they manage, never on their frames.
std::optional<Window> managedWindowWithin(Display* display, const Atoms& atoms, Window window,
                                          int depth) {
    // The search is depth-first: the window itself first, then each child from the bottom of the
    // stack up, so the first match found wins.
    if (hasProperty(display, window, atoms.wmState)) {
        return window;
    }
    // Depth 0 is a child of the root, so the search stops four levels below it.
    if (depth == kDeepestFrame) {
        return std::nullopt;
    }
    for (const Window child : children(display, window)) {
        if (auto found = managedWindowWithin(display, atoms, child, depth + 1)) {
            return found;
        }
    }
    return std::nullopt;
}

std::u32string decodeTitle(const Atoms& atoms, const TextProperty& title) {
    // STRING is Latin-1; COMPOUND_TEXT without escape sequences is too.
    return title.type == atoms.utf8String ? fromUtf8(title.bytes) : fromLatin1(title.bytes);
}

}  // namespace

std::vector<Window> topLevelWindows(Display* display, const Atoms& atoms) {
    const std::vector<Window> stacked = children(display, XDefaultRootWindow(display));
    std::vector<Window> result;
    result.reserve(stacked.size());
    // Reverse iteration turns the server's bottom-first order into top-first.
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
        // A window with no WM_STATE within reach stands for itself.
        result.push_back(managedWindowWithin(display, atoms, *it, 0).value_or(*it));
    }
    return result;
}

std::optional<std::u32string> windowTitle(Display* display, const Atoms& atoms, Window window) {
    const auto netName = readTextProperty(display, window, atoms.netWmName);
    // A _NET_WM_NAME of any other type is ignored, and WM_NAME is tried instead.
    if (netName && netName->type == atoms.utf8String) {
        return fromUtf8(netName->bytes);
    }
    const auto name = readTextProperty(display, window, XA_WM_NAME);
    if (name && (name->type == XA_STRING || name->type == atoms.compoundText ||
                 name->type == atoms.utf8String)) {
        // WM_NAME of any other type yields nothing rather than undecoded bytes.
        return decodeTitle(atoms, *name);
    }
    return std::nullopt;
}

}  // namespace platform::posix::x11
