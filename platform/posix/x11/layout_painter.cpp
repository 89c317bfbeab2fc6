/*
 * Paints a layout into one off-screen pixmap of the screen's default depth, visual and colormap.
 * paintLayout fills the background, then walks the strips from top to bottom, passing each one to
 * drawPicture or drawText with the running top edge. Both helpers read a shared Canvas for the
 * target and for the width to centre on. pixelOf turns ARGB or Colour values into pixels by the
 * visual's channel masks. Every X and Xft resource made while drawing is released before
 * returning, except the pixmap itself.
 */
#include "platform/posix/x11/layout_painter.h"

#include <X11/Xft/Xft.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>
#include <memory>

#include "platform/posix/x11/bitmap_files.h"
#include "platform/posix/x11/text_encoding.h"

namespace platform::posix::x11 {
namespace {

// Where the painting goes: the pixmap with the visual it is made for.
struct Canvas {
    Display* display;
    Pixmap pixmap;
    Visual* visual;
    Colormap colormap;
    int screen;
    // The client width, against which pictures and text are centred horizontally.
    int width;
};

// One colour channel placed under its mask of a TrueColor visual.
unsigned long channel(std::uint8_t value, unsigned long mask) {
    // Scales an 8-bit value to the mask's width with rounding, then shifts it into place. For the
    // mask 0xF800, shift is 11 and maximum is 31, so 128 gives (128*31+127)/255 = 16, placed as
    // 16<<11, and 255 gives 31. For an 8-bit mask the value passes through unchanged.
    const int shift = std::countr_zero(mask);
    const unsigned long maximum = mask >> shift;
    return ((value * maximum + 127) / 255) << shift;
}

// Pixel values for the default visual, which is TrueColor on every current X server.
unsigned long pixelOf(const Visual* visual, std::uint32_t argb) {
    // Only bits 16 to 23, 8 to 15 and 0 to 7 are read, so the alpha byte has no effect on the
    // pixel.
    const auto byte = [argb](int shift) { return static_cast<std::uint8_t>(argb >> shift); };
    return channel(byte(16), visual->red_mask) | channel(byte(8), visual->green_mask) |
           channel(byte(0), visual->blue_mask);
}

// Packs the colour as 0xRRGGBB and converts it like an ARGB value with zero alpha.
unsigned long pixelOf(const Visual* visual, Colour colour) {
    return pixelOf(visual,
                   static_cast<std::uint32_t>(colour.red << 16 | colour.green << 8 | colour.blue));
}

// Lets unique_ptr release the XImage, its pixel buffer included, on every return path of
// drawPicture.
struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

void drawPicture(const Canvas& canvas, GC gc, const Strip& strip, int top) {
    // A bitmap that fails to decode leaves the strip showing the background.
    const auto picture = decodeBitmapFile(strip.bitmapFile);
    if (!picture) {
        return;
    }
    const auto depth = static_cast<unsigned int>(XDefaultDepth(canvas.display, canvas.screen));
    const auto width = static_cast<unsigned int>(picture->width);
    const auto height = static_cast<unsigned int>(picture->height);
    // Created without data so the buffer can be allocated below at bytes_per_line times height,
    // each row padded to 32 bits.
    std::unique_ptr<XImage, ImageDeleter> image(XCreateImage(
        canvas.display, canvas.visual, depth, ZPixmap, 0, nullptr, width, height, 32, 0));
    if (!image) {
        return;
    }
    // XDestroyImage frees the pixels with free().
    image->data =
        static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line), height));
    if (image->data == nullptr) {
        return;
    }
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            // Each pixel is converted on its own, so the image follows whatever channel layout the
            // default visual has.
            XPutPixel(image.get(), x, y, pixelOf(canvas.visual, picture->pixel(x, y)));
        }
    }
    // Drawn at its own size, centred in the strip.
    const int left = (canvas.width - picture->width) / 2;
    // On a canvas 300 wide, a picture 100 wide starts at x 100; in a strip 80 high, a picture 60
    // high is offset by 10. A picture larger than the canvas or strip gets a negative position and
    // is clipped on both sides.
    const int offset = (strip.height - picture->height) / 2;
    XPutImage(canvas.display, canvas.pixmap, gc, image.get(), 0, 0, left, top + offset, width,
              height);
}

XftFont* openFont(const Canvas& canvas, const Font& font) {
    // Asks fontconfig for the face by family and pixel height; the request pattern is freed as
    // soon as it has been matched.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.face.c_str()));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, font.characterHeight);
    FcResult result = FcResultNoMatch;
    // The match substitutes a font of the same metrics for a face the machine lacks.
    FcPattern* matched = XftFontMatch(canvas.display, canvas.screen, pattern, &result);
    FcPatternDestroy(pattern);
    if (matched == nullptr) {
        return nullptr;
    }
    // On success the opened font owns the matched pattern, so the pattern is destroyed here only
    // when opening fails.
    XftFont* opened = XftFontOpenPattern(canvas.display, matched);
    if (opened == nullptr) {
        FcPatternDestroy(matched);
    }
    return opened;
}

void drawText(const Canvas& canvas, const Strip& strip, int top) {
    // Strip text is Windows-1252 bytes, while Xft draws UTF-8. Empty text draws nothing and opens
    // no font.
    const std::string utf8 = toUtf8(fromWindows1252(strip.text));
    if (utf8.empty()) {
        return;
    }
    // Each text strip opens and closes its own font.
    XftFont* font = openFont(canvas, strip.font);
    if (font == nullptr) {
        return;
    }
    XftDraw* draw = XftDrawCreate(canvas.display, canvas.pixmap, canvas.visual, canvas.colormap);
    // Multiplying by 257 spreads 8 bits over 16: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080.
    // Alpha is set fully opaque.
    const auto level = [](std::uint8_t value) { return static_cast<unsigned short>(value * 257); };
    const XRenderColor value{level(strip.textColour.red), level(strip.textColour.green),
                             level(strip.textColour.blue), 0xFFFF};
    XftColor colour{};
    XftColorAllocValue(canvas.display, canvas.visual, canvas.colormap, &value, &colour);

    const auto* bytes = reinterpret_cast<const FcChar8*>(utf8.data());
    const auto length = static_cast<int>(utf8.size());
    XGlyphInfo extents{};
    // The advance width returned in extents.xOff is what the line is centred on.
    XftTextExtentsUtf8(canvas.display, font, bytes, length, &extents);
    // One line, centred on its advance width, its cell at the top of the strip.
    const int left = (canvas.width - extents.xOff) / 2;
    // Xft places text by its baseline, so adding the ascent puts the top of the font's cell at the
    // strip's top.
    XftDrawStringUtf8(draw, &colour, font, left, top + font->ascent, bytes, length);

    // Colour, draw and font are released in turn; only the pixmap outlives the call.
    XftColorFree(canvas.display, canvas.visual, canvas.colormap, &colour);
    XftDrawDestroy(draw);
    XftFontClose(canvas.display, font);
}

}  // namespace

Pixmap paintLayout(Display* display, const WindowLayout& layout) {
    const int screen = XDefaultScreen(display);
    const auto width = static_cast<unsigned int>(layout.clientWidth);
    const auto height = static_cast<unsigned int>(layout.clientHeight);
    // Made on the default screen's root at its default depth, matching the visual the helpers
    // convert pixels for.
    const Pixmap pixmap = XCreatePixmap(display, XRootWindow(display, screen), width, height,
                                        static_cast<unsigned int>(XDefaultDepth(display, screen)));
    const Canvas canvas{display,
                        pixmap,
                        XDefaultVisual(display, screen),
                        XDefaultColormap(display, screen),
                        screen,
                        layout.clientWidth};

    // One GC serves the background fill and every picture; text goes through Xft instead.
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XSetForeground(display, gc, pixelOf(canvas.visual, layout.background));
    // The fill comes first, so any area a strip leaves undrawn shows the background colour.
    XFillRectangle(display, pixmap, gc, 0, 0, width, height);
    int top = 0;
    for (const Strip& strip : layout.strips) {
        if (strip.kind == Strip::Kind::Picture) {
            drawPicture(canvas, gc, strip, top);
        } else {
            drawText(canvas, strip, top);
        }
        // Strips stack without gaps. With heights 40 and 80, the second starts at 40 and the next
        // at 120, whether or not anything was drawn.
        top += strip.height;
    }
    XFreeGC(display, gc);
    return pixmap;
}

}  // namespace platform::posix::x11
