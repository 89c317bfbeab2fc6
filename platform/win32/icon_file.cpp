/*
 * Chooses one image from an ICO file held in memory and makes an icon of it. bestImage checks that
 * the six-byte header's type field is 1 and that all the 16-byte directory entries it counts fit
 * in the file. It then asks entry for each one, skipping any whose data is empty or runs past the
 * end. An image of exactly the wanted size is returned at once; otherwise the largest is kept, and
 * iconFromFile hands its bytes to CreateIconFromResourceEx at the requested size.
 */
#include "platform/win32/icon_file.h"

#include <optional>

namespace platform::win32 {
namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
// The format version CreateIconFromResourceEx reads.
constexpr DWORD kIconFormatVersion = 0x00030000;

// Little-endian: the low byte comes first, so the bytes 0x10 0x00 read as 16.
std::uint32_t readU16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return readU16(bytes, at) | (readU16(bytes, at + 2) << 16);
}

struct IconImage {
    int size = 0;
    std::span<const std::uint8_t> bytes;
};

// The directory's entries that lie wholly inside the file.
std::optional<IconImage> entry(std::span<const std::uint8_t> file, std::size_t index) {
    // Entry 2 starts at 6 + 2 * 16 = 38, its byte count is read at 46 and its data offset at 50;
    // the sums use 64 bits so a huge offset cannot wrap past the size check.
    const std::size_t at = kDirectorySize + index * kEntrySize;
    const std::uint64_t length = readU32(file, at + 8);
    const std::uint64_t offset = readU32(file, at + 12);
    if (length == 0 || offset + length > file.size()) {
        return std::nullopt;
    }
    // A width of 0 stands for 256.
    const int size = file[at] == 0 ? 256 : file[at];
    return IconImage{
        size, file.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length))};
}

std::optional<IconImage> bestImage(std::span<const std::uint8_t> file, int size) {
    if (file.size() < kDirectorySize || readU16(file, 2) != 1) {
        return std::nullopt;
    }
    const std::size_t count = readU16(file, 4);
    if (file.size() < kDirectorySize + count * kEntrySize) {
        return std::nullopt;
    }
    std::optional<IconImage> best;
    for (std::size_t index = 0; index < count; ++index) {
        const auto image = entry(file, index);
        if (!image) {
            continue;
        }
        if (image->size == size) {
            return image;
        }
        // With no exact match, the widest image wins and an earlier one of equal width is kept, so
        // scaling goes down from the most detail.
        if (!best || image->size > best->size) {
            best = image;
        }
    }
    return best;
}

}  // namespace

HICON iconFromFile(std::span<const std::uint8_t> file, int size) {
    const auto image = bestImage(file, size);
    if (!image) {
        return nullptr;
    }
    // The image is a BITMAPINFOHEADER with its pixels and mask, as an icon resource holds it.
    return ::CreateIconFromResourceEx(const_cast<PBYTE>(image->bytes.data()),
                                      static_cast<DWORD>(image->bytes.size()), TRUE,
                                      kIconFormatVersion, size, size, LR_DEFAULTCOLOR);
}

}  // namespace platform::win32
