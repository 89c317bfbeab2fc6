// The start-up window's layout and the resource files it carries: the formats the window's look
// depends on, checked on the files' own bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "watcher/resources/embedded_resources.h"
#include "watcher/startup_window.h"

namespace {

// Reads a whole resource file from the folder that QUORVEL_RESOURCES_DIR names. A file that cannot
// be opened gives an empty vector, so the format checks fail on their size asserts instead of
// reading garbage.
std::vector<std::uint8_t> resourceFile(const std::string& name) {
    std::ifstream in(std::string(QUORVEL_RESOURCES_DIR) + "/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads a little-endian 16-bit value: bytes 0x34 then 0x12 give 0x1234. bytes.at throws
// std::out_of_range past the end, so a short file fails the test rather than reading beyond the
// vector.
std::uint32_t u16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}
// Reads a little-endian 32-bit value from two 16-bit halves, low half first: bytes 78 56 34 12
// give 0x12345678.
std::uint32_t u32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return u16(bytes, at) | u16(bytes, at + 2) << 16;
}

// The strips are stacked from the top, so their heights must add up to exactly the client height,
// with no gap and no overlap.
TEST(StartupWindowLayout, StripsFillTheClientAreaFromTheTop) {
    const platform::WindowLayout layout = watcher::startupWindowLayout();
    const int stacked =
        std::accumulate(layout.strips.begin(), layout.strips.end(), 0,
                        [](int sum, const auto& strip) { return sum + strip.height; });
    EXPECT_EQ(stacked, layout.clientHeight);
    EXPECT_EQ(layout.clientWidth, 341);
    EXPECT_EQ(layout.clientHeight, 137);
}

// Compares the embedded bytes with the files on disk. It then checks that the layout points at the
// embedded data itself, by address, so the window draws from those bytes.
TEST(StartupWindowLayout, TheProgramCarriesTheResourceFilesByteForByte) {
    const auto banner = watcher::resources::banner();
    const auto icon = watcher::resources::programIcon();
    EXPECT_EQ(std::vector<std::uint8_t>(banner.begin(), banner.end()), resourceFile("banner.bmp"));
    EXPECT_EQ(std::vector<std::uint8_t>(icon.begin(), icon.end()), resourceFile("quorvel.ico"));

    const platform::WindowLayout layout = watcher::startupWindowLayout();
    // front() requires at least one strip, and the first strip must carry the banner.
    EXPECT_EQ(layout.strips.front().bitmapFile.data(), banner.data());
    EXPECT_EQ(layout.iconFile.data(), icon.data());
}

// Checks the bitmap header at fixed offsets: 2 is the file size, 10 the pixel offset, 18 the
// width, 22 the height, 28 the bits per pixel and 30 the compression. The 54-byte minimum is the
// 14-byte file header plus the 40-byte info header.
TEST(StartupWindowLayout, BannerIsA114By25BottomUpBitmapWithEveryFourthByte255) {
    const auto file = resourceFile("banner.bmp");
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(u32(file, 2), file.size());
    EXPECT_EQ(u32(file, 18), 114u);
    EXPECT_EQ(static_cast<std::int32_t>(u32(file, 22)), 25);  // positive: rows from the bottom
    EXPECT_EQ(u16(file, 28), 32u);
    EXPECT_EQ(u32(file, 30), 0u);  // uncompressed
    const std::size_t offset = u32(file, 10);
    // 114 * 25 * 4 = 11400 bytes of pixels. There is no row padding because 114 * 4 = 456 is
    // already a multiple of 4.
    ASSERT_EQ(file.size() - offset, 114u * 25u * 4u);
    // Starts at byte 3 and steps by 4, so it visits the fourth byte of each pixel. On failure the
    // message gives the pixel index counted from the start of the pixel data.
    for (std::size_t at = offset + 3; at < file.size(); at += 4) {
        ASSERT_EQ(file[at], 255) << "pixel " << (at - offset) / 4;
    }
}

// Checks the icon header: reserved 0, type 1, count 4. Each 16-byte directory entry from byte 6
// holds the width and height (one byte each), the bit count at +6, the image's byte size at +8 and
// its offset at +12.
TEST(StartupWindowLayout, IconHoldsImagesOf64_32_24And16PixelsAt32Bits) {
    const auto file = resourceFile("quorvel.ico");
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(u16(file, 0), 0u);
    EXPECT_EQ(u16(file, 2), 1u);  // an icon, not a cursor
    ASSERT_EQ(u16(file, 4), 4u);
    const std::vector<std::uint32_t> sizes = {64, 32, 24, 16};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(file.at(entry), sizes[i]);
        EXPECT_EQ(file.at(entry + 1), sizes[i]);
        EXPECT_EQ(u16(file, entry + 6), 32u);
        const std::size_t image = u32(file, entry + 12);
        EXPECT_EQ(u32(file, image + 4), sizes[i]);
        EXPECT_EQ(u32(file, image + 8), 2 * sizes[i]);  // colour rows and mask rows
        EXPECT_EQ(u16(file, image + 14), 32u);
        // Colour pixels and a one-bit mask with rows of whole 32-bit words.
        const std::uint32_t maskRow = (sizes[i] + 31) / 32 * 4;
        // The image size is the 40-byte header plus the colour pixels plus the mask rows. For 24
        // pixels, maskRow = (24 + 31) / 32 * 4 = 4, giving 40 + 2304 + 96 = 2440. For 64 pixels,
        // maskRow = 8, giving 40 + 16384 + 512 = 16936.
        EXPECT_EQ(u32(file, entry + 8), 40 + sizes[i] * sizes[i] * 4 + maskRow * sizes[i]);
    }
}

}  // namespace
