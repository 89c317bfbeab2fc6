/*
 * Builds the start-up window's layout as plain data: a fixed client size, background colour and
 * program icon, then a list of one picture strip and three text strips. The two helpers each fill
 * one Strip of their kind.
 */
#include "watcher/startup_window.h"

#include "watcher/resources/embedded_resources.h"

namespace watcher {
namespace {

constexpr int kClientWidth = 341;
constexpr int kClientHeight = 137;
constexpr platform::Colour kBackground{37, 36, 94};
constexpr platform::Colour kWhite{255, 255, 255};

platform::Strip picture(std::string name, int height, std::span<const std::uint8_t> bitmapFile) {
    platform::Strip strip;
    // Only the picture's fields are set here; the text, font and colour fields are left as the
    // Strip gives them.
    strip.kind = platform::Strip::Kind::Picture;
    strip.name = std::move(name);
    strip.height = height;
    strip.bitmapFile = bitmapFile;
    return strip;
}

// White Arial at a character height of 21 pixels (about 16 points).
platform::Strip label(std::string name, int height, std::string text) {
    platform::Strip strip;
    strip.kind = platform::Strip::Kind::Text;
    strip.name = std::move(name);
    strip.height = height;
    strip.text = std::move(text);
    strip.font = platform::Font{"Arial", 21};
    strip.textColour = kWhite;
    return strip;
}

}  // namespace

platform::WindowLayout startupWindowLayout() {
    platform::WindowLayout layout;
    layout.title = "Lorvane - Quorvel";
    layout.clientWidth = kClientWidth;
    layout.clientHeight = kClientHeight;
    layout.background = kBackground;
    // The four heights add up to 33 + 24 + 40 + 40 = 137, exactly kClientHeight, so changing one
    // height needs another changed to keep that sum. Label3 has no text and only takes up its 24
    // pixels.
    layout.strips = {
        picture("Image1", 33, resources::banner()),
        label("Label3", 24, ""),
        label("Label1", 40, "D\xE9marrage de Quorvel"),
        label("Label2", 40, "Quorvel Starting up"),
    };
    layout.iconFile = resources::programIcon();
    return layout;
}

}  // namespace watcher
