/*
 * Decodes BMP and ICO bytes into top-down ARGB Images. pixelBlock checks a BITMAPINFOHEADER and
 * sizes the picture, and readPixels reorders rows and packs BGRA bytes into ARGB words.
 * decodeBitmapFile finds the pixels through the file header's offset, while decodeIconFile walks
 * the directory and hands each image's bytes to decodeIconImage. Sizes are checked against the
 * span before any pixel is read, and a rejected image yields nothing rather than an error.
 */
#include "platform/posix/x11/bitmap_files.h"

#include <cstdlib>

namespace platform::posix::x11 {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kIconDirectorySize = 6;
constexpr std::size_t kIconEntrySize = 16;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
// A dimension past this is taken for a damaged file rather than a picture to draw.
constexpr std::int64_t kLargestSide = 4096;

std::uint32_t readU16(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Little-endian: bytes 0x34 0x12 give 0x1234. The caller must keep at + 1 inside the span.
    return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return readU16(bytes, at) | (readU16(bytes, at + 2) << 16);
}

std::int32_t readI32(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Reinterprets the bits, so 0xFFFFFFFF reads as -1; a negative row count means the rows are
    // stored top down.
    return static_cast<std::int32_t>(readU32(bytes, at));
}

// The 32-bit pixels that follow a BITMAPINFOHEADER, as read from `header`.
struct PixelBlock {
    std::int64_t width = 0;
    std::int64_t height = 0;  // of the picture, without an icon's mask
    bool bottomUp = true;
};

// Checks the header at the start of `header` and sizes its pixels; `rowsFactor` is 2 for an icon
// image, whose header counts the rows of the colour pixels and the mask together.
std::optional<PixelBlock> pixelBlock(std::span<const std::uint8_t> header,
                                     std::int64_t rowsFactor) {
    // The header's own size field only has to reach 40, so longer header versions pass, and
    // decodeIconImage skips their extra fields by that size.
    if (header.size() < kInfoHeaderSize || readU32(header, 0) < kInfoHeaderSize) {
        return std::nullopt;
    }
    const std::int64_t width = readI32(header, 4);
    const std::int64_t rows = readI32(header, 8);
    const bool thirtyTwoBits = readU16(header, 12) == 1 && readU16(header, 14) == 32;
    // Example: an icon header with rows 64 gives height 32, bottom up; a BMP with rows -16 gives
    // height 16, top down.
    PixelBlock block{width, std::llabs(rows) / rowsFactor, rows > 0};
    // Keeping each side within 1..4096 bounds width * height * 4 at 64 MiB, so the byte counts
    // computed later cannot overflow.
    if (!thirtyTwoBits || readU32(header, 16) != kUncompressed || width <= 0 ||
        width > kLargestSide || block.height <= 0 || block.height > kLargestSide) {
        return std::nullopt;
    }
    return block;
}

Image readPixels(const PixelBlock& block, std::span<const std::uint8_t> pixels, bool withAlpha) {
    Image image{static_cast<int>(block.width), static_cast<int>(block.height), {}};
    image.argb.reserve(static_cast<std::size_t>(block.width * block.height));
    for (std::int64_t y = 0; y < block.height; ++y) {
        // For bottom-up storage with height 3, output row 0 reads stored row 2.
        const std::int64_t storedRow = block.bottomUp ? block.height - 1 - y : y;
        for (std::int64_t x = 0; x < block.width; ++x) {
            const auto at = static_cast<std::size_t>((storedRow * block.width + x) * 4);
            // Stored bytes are blue, green, red, then a fourth byte that is used as alpha only for
            // icon images.
            const std::uint32_t alpha = withAlpha ? pixels[at + 3] : 0xFFu;
            image.argb.push_back(alpha << 24 | static_cast<std::uint32_t>(pixels[at + 2]) << 16 |
                                 static_cast<std::uint32_t>(pixels[at + 1]) << 8 | pixels[at]);
        }
    }
    return image;
}

std::optional<Image> decodeIconImage(std::span<const std::uint8_t> data) {
    const auto block = pixelBlock(data, 2);
    if (!block) {
        return std::nullopt;
    }
    // Icon pixels begin right after the info header, whose size field gives its length; the mask
    // rows after the colour rows are never read.
    const auto headerSize = static_cast<std::size_t>(readU32(data, 0));
    const auto pixelBytes = static_cast<std::size_t>(block->width * block->height * 4);
    // The second check subtracts rather than adding headerSize + pixelBytes, so huge values cannot
    // wrap past the span's size.
    if (headerSize > data.size() || data.size() - headerSize < pixelBytes) {
        return std::nullopt;
    }
    return readPixels(*block, data.subspan(headerSize, pixelBytes), true);
}

}  // namespace

std::optional<Image> decodeBitmapFile(std::span<const std::uint8_t> file) {
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') {
        return std::nullopt;
    }
    const auto block = pixelBlock(file.subspan(kFileHeaderSize), 1);
    if (!block) {
        return std::nullopt;
    }
    // This offset, at byte 10 of the file header, is counted from the start of the file.
    const std::size_t offset = readU32(file, 10);
    const auto pixelBytes = static_cast<std::size_t>(block->width * block->height * 4);
    if (offset > file.size() || file.size() - offset < pixelBytes) {
        return std::nullopt;
    }
    return readPixels(*block, file.subspan(offset, pixelBytes), false);
}

std::vector<Image> decodeIconFile(std::span<const std::uint8_t> file) {
    std::vector<Image> images;
    // The directory starts with a reserved 0 and type 1; any other type, such as 2, yields no
    // images.
    if (file.size() < kIconDirectorySize || readU16(file, 0) != 0 || readU16(file, 2) != 1) {
        return images;
    }
    const std::size_t count = readU16(file, 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kIconDirectorySize + i * kIconEntrySize;
        // A directory cut short ends the walk, and the images already decoded are kept.
        if (entry + kIconEntrySize > file.size()) {
            break;
        }
        const std::size_t size = readU32(file, entry + 8);
        const std::size_t offset = readU32(file, entry + 12);
        // An entry whose range leaves the file is skipped: offset 100 with size 50 in a 120-byte
        // file.
        if (offset > file.size() || file.size() - offset < size) {
            continue;
        }
        // An image that decodeIconImage rejects is dropped while the other entries still load.
        if (auto image = decodeIconImage(file.subspan(offset, size))) {
            images.push_back(std::move(*image));
        }
    }
    return images;
}

}  // namespace platform::posix::x11
