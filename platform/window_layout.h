#pragma once
// A window described as data, so that every window backend draws the same start-up window.
// Filled by the watcher; drawn by the platform's window system.
//
// The client area is a stack of strips, each as wide as the client area, from the top down.
// A picture strip shows a bitmap at its own size, centred in the strip; a text strip shows one
// line of text, centred horizontally, at the top of the strip. Everything else shows the
// background colour. Sizes are pixels at 96 dots per inch.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct Font {
    std::string face;         // e.g. "Arial"; a window system without it takes a font of
                              // the same metrics
    int characterHeight = 0;  // the em height in pixels, internal leading not included
};

struct Strip {
    enum class Kind { Picture, Text };

    Kind kind = Kind::Text;
    std::string name;  // the component the strip stands for, e.g. "Image1"
    int height = 0;

    // Picture: a whole BMP file (uncompressed, 32 bits per pixel). It points at data that lives
    // as long as the program, such as the program's embedded resources.
    std::span<const std::uint8_t> bitmapFile;

    // Text: Windows-1252 bytes; empty draws nothing.
    std::string text;
    Font font;
    Colour textColour;
};

struct WindowLayout {
    std::string title;  // Windows-1252
    int clientWidth = 0;
    int clientHeight = 0;
    Colour background;
    std::vector<Strip> strips;

    // A whole ICO file whose images (32 bits per pixel) stand for the application on the
    // taskbar. Lives as long as the program, like `Strip::bitmapFile`.
    std::span<const std::uint8_t> iconFile;
};

}  // namespace platform
