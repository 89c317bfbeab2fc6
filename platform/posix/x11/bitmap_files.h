#pragma once
// Reads the Windows picture files that a window layout carries: BMP files and ICO files whose
// images are uncompressed, 32 bits per pixel.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::posix::x11 {

struct Image {
    int width = 0;
    int height = 0;
    // 0xAARRGGBB, not premultiplied, rows from the top.
    std::vector<std::uint32_t> argb;

    std::uint32_t pixel(int x, int y) const {
        return argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    }
};

// The picture of a BMP file, rows stored from the bottom up or the top down. Its fourth byte
// has no meaning in such a file, so every pixel is opaque. Nothing for a file of another kind,
// depth or compression, or one too short for its pixels.
std::optional<Image> decodeBitmapFile(std::span<const std::uint8_t> file);

// The images of an ICO file, in the file's order, with their alpha. Images of another depth,
// PNG-compressed ones and entries that point outside the file are left out.
std::vector<Image> decodeIconFile(std::span<const std::uint8_t> file);

}  // namespace platform::posix::x11
