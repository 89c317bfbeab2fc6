#pragma once
// Reading and writing window properties, with Xlib's memory handled here.

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix::x11 {

struct TextProperty {
    Atom type = None;
    std::string bytes;
};

// An 8-bit property of any type; nothing when the window has none (or no longer exists).
std::optional<TextProperty> readTextProperty(Display* display, Window window, Atom property);

// A 32-bit property of the given type, as values; empty when there is none.
std::vector<unsigned long> readCardinals(Display* display, Window window, Atom property, Atom type);

bool hasProperty(Display* display, Window window, Atom property);

void writeText(Display* display, Window window, Atom property, Atom type, std::string_view bytes);
// Xlib takes 32-bit properties as an array of long, whatever the size of long.
void writeCardinals(Display* display, Window window, Atom property, Atom type,
                    const std::vector<unsigned long>& values);

}  // namespace platform::posix::x11
