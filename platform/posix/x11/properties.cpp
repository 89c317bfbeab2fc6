/*
 * Wraps XGetWindowProperty and XChangeProperty. RawProperty owns the buffer Xlib returns and frees
 * it with XFree when it goes out of scope, and read fills one with at most kMostLongs units.
 * Readers accept a property only when it exists and has the expected format, and for cardinals the
 * expected type as well.
 */
#include "platform/posix/x11/properties.h"

#include <cstring>

namespace platform::posix::x11 {
namespace {

// Longer titles and icons than this are not expected; the rest of a property is not read.
constexpr long kMostLongs = 1L << 20;

struct RawProperty {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned char* data = nullptr;

    RawProperty() = default;
    RawProperty(const RawProperty&) = delete;
    RawProperty& operator=(const RawProperty&) = delete;
    // Copying is deleted, so the buffer is freed exactly once.
    ~RawProperty() {
        if (data != nullptr) {
            XFree(data);
        }
    }
};

bool read(Display* display, Window window, Atom property, Atom type, RawProperty& raw) {
    unsigned long bytesAfter = 0;
    const int status =
        XGetWindowProperty(display, window, property, 0, kMostLongs, False, type, &raw.type,
                           &raw.format, &raw.items, &bytesAfter, &raw.data);
    // A missing property still gives Success, with type None, so both are checked.
    return status == Success && raw.type != None;
}

}  // namespace

std::optional<TextProperty> readTextProperty(Display* display, Window window, Atom property) {
    RawProperty raw;
    // For format 8, items is a byte count, and all of those bytes are copied into the string.
    if (!read(display, window, property, AnyPropertyType, raw) || raw.format != 8) {
        return std::nullopt;
    }
    return TextProperty{raw.type, std::string(reinterpret_cast<const char*>(raw.data), raw.items)};
}

std::vector<unsigned long> readCardinals(Display* display, Window window, Atom property,
                                         Atom type) {
    RawProperty raw;
    // On a type mismatch the server reports the actual type and returns no items, so the type is
    // compared too.
    if (!read(display, window, property, type, raw) || raw.format != 32 || raw.type != type) {
        return {};
    }
    // Format 32 comes as an array of long.
    std::vector<unsigned long> values(raw.items);
    std::memcpy(values.data(), raw.data, raw.items * sizeof(unsigned long));
    return values;
}

bool hasProperty(Display* display, Window window, Atom property) {
    RawProperty raw;
    unsigned long bytesAfter = 0;
    // Asks for no data, only whether the property exists.
    return XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &raw.type,
                              &raw.format, &raw.items, &bytesAfter, &raw.data) == Success &&
           raw.type != None;
}

void writeText(Display* display, Window window, Atom property, Atom type, std::string_view bytes) {
    // PropModeReplace overwrites any earlier value; for format 8 the element count is the byte
    // count.
    XChangeProperty(display, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
}

void writeCardinals(Display* display, Window window, Atom property, Atom type,
                    const std::vector<unsigned long>& values) {
    // For format 32 the count passed is in elements, not bytes.
    XChangeProperty(display, window, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
}

}  // namespace platform::posix::x11
