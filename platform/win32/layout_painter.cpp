/*
 * Paints a window layout once into an off-screen bitmap. paintLayout fills the client area with
 * the background colour, then lays the strips down from the top, each beginning where the previous
 * one's height ended, and passes each to drawPicture or drawText by its kind. drawPicture accepts
 * only an uncompressed 32-bit BMP whose pixels lie inside the file and copies it unscaled.
 * drawText converts the Windows-1252 text and face name to wide strings and draws one centred
 * line. The font and the bitmap are deselected from the memory DC before being deleted or
 * returned.
 */
#include "platform/win32/layout_painter.h"

#include <cstring>
#include <string>

#include "platform/win32/windows1252.h"

namespace platform::win32 {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = sizeof(BITMAPINFOHEADER);

COLORREF colourOf(Colour colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

// Little-endian, lowest byte first; used for the pixel-data offset held at byte 10 of the file
// header.
std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                      (bytes[at + 3] << 24));
}

// The header of an uncompressed 32-bit BMP file whose pixels lie wholly inside it; null for
// anything else, which draws nothing.
const BITMAPINFOHEADER* bitmapHeader(std::span<const std::uint8_t> file) {
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') {
        return nullptr;
    }
    BITMAPINFOHEADER header{};
    std::memcpy(&header, file.data() + kFileHeaderSize, kInfoHeaderSize);
    // Rows from the bottom up when the height is positive, from the top down when negative.
    const std::int64_t height = header.biHeight;
    const auto rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    const std::uint64_t pixels = readU32(file, 10);
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
        rows == 0 || pixels + static_cast<std::uint64_t>(header.biWidth) * 4 * rows > file.size()) {
        return nullptr;
    }
    return reinterpret_cast<const BITMAPINFOHEADER*>(file.data() + kFileHeaderSize);
}

// Drawn at its own size, centred in the strip.
void drawPicture(HDC dc, const Strip& strip, int width, int top) {
    const BITMAPINFOHEADER* header = bitmapHeader(strip.bitmapFile);
    if (header == nullptr) {
        return;
    }
    const int pictureWidth = header->biWidth;
    const int pictureHeight = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    const std::uint8_t* pixels = strip.bitmapFile.data() + readU32(strip.bitmapFile, 10);
    ::SetDIBitsToDevice(dc, (width - pictureWidth) / 2, top + (strip.height - pictureHeight) / 2,
                        static_cast<DWORD>(pictureWidth), static_cast<DWORD>(pictureHeight), 0, 0,
                        0, static_cast<UINT>(pictureHeight), pixels,
                        reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
}

// One line, centred horizontally, at the top of the strip. A negative height asks for the
// character height, internal leading not included.
void drawText(HDC dc, const Strip& strip, int width, int top) {
    // An empty text draws nothing and creates no font.
    const std::wstring text = fromWindows1252(strip.text);
    if (text.empty()) {
        return;
    }
    const std::wstring face = fromWindows1252(strip.font.face);
    const HFONT font =
        ::CreateFontW(-strip.font.characterHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_SWISS, face.c_str());
    const HGDIOBJ previous = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colourOf(strip.textColour));
    RECT area{0, top, width, top + strip.height};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
                DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, previous);
    ::DeleteObject(font);
}

}  // namespace

HBITMAP paintLayout(const WindowLayout& layout) {
    const HDC screen = ::GetDC(nullptr);
    const HDC dc = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap =
        ::CreateCompatibleBitmap(screen, layout.clientWidth, layout.clientHeight);
    ::ReleaseDC(nullptr, screen);
    const HGDIOBJ previous = ::SelectObject(dc, bitmap);

    const HBRUSH background = ::CreateSolidBrush(colourOf(layout.background));
    const RECT whole{0, 0, layout.clientWidth, layout.clientHeight};
    ::FillRect(dc, &whole, background);
    ::DeleteObject(background);
    int top = 0;
    for (const Strip& strip : layout.strips) {
        if (strip.kind == Strip::Kind::Picture) {
            drawPicture(dc, strip, layout.clientWidth, top);
        } else {
            drawText(dc, strip, layout.clientWidth, top);
        }
        // Strips stack without gaps: heights 40 and 20 put the second strip at top 40.
        top += strip.height;
    }

    ::SelectObject(dc, previous);
    ::DeleteDC(dc);
    // The bitmap was deselected before DeleteDC, so it outlives the DC and can be selected into
    // another for copying.
    return bitmap;
}

}  // namespace platform::win32
