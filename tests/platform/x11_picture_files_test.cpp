// Reading the BMP and ICO files of a window layout, from files built here byte by byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/posix/x11/bitmap_files.h"

namespace {

using platform::posix::x11::decodeBitmapFile;
using platform::posix::x11::decodeIconFile;
using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits in little-endian order: 0x1234 becomes the bytes 0x34, 0x12. Higher bits
// are dropped.
void put16(Bytes& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}
// Writes two little-endian halves, low half first, so 40 becomes the bytes 0x28, 0, 0, 0.
void put32(Bytes& bytes, std::uint32_t value) {
    put16(bytes, value & 0xFFFF);
    put16(bytes, value >> 16);
}

// The defaults describe kStoredRows: 3 x 2, bottom-up, 32 bits, no compression. Each test
// overrides one field with a designated initializer.
struct HeaderFields {
    std::int32_t width = 3;
    std::int32_t height = 2;  // negative: rows from the top
    std::uint32_t bitsPerPixel = 32;
    std::uint32_t compression = 0;
};

// The fields take 4+4+4+2+2+4 bytes, and the five zero words add 20, giving the 40 bytes the first
// field declares.
Bytes infoHeader(const HeaderFields& fields) {
    Bytes header;
    put32(header, 40);
    put32(header, static_cast<std::uint32_t>(fields.width));
    put32(header, static_cast<std::uint32_t>(fields.height));
    put16(header, 1);
    put16(header, fields.bitsPerPixel);
    put32(header, fields.compression);
    for (int i = 0; i < 5; ++i) {
        put32(header, 0);
    }
    return header;
}

// A 3 x 2 picture; stored as (blue, green, red, fourth byte), row by row as the file keeps them.
const Bytes kStoredRows = {
    1,  2,  3,  0, 4,  5,  6,  0, 7,  8,  9,  0,  // first row stored
    10, 11, 12, 0, 13, 14, 15, 0, 16, 17, 18, 0,  // second row stored
};

// The 14-byte file header holds "BM", the total size, four reserved zero bytes and the pixel
// offset 54. With kStoredRows the total size is 54 + 24 = 78 bytes.
Bytes bitmapFile(const HeaderFields& fields, const Bytes& pixels) {
    Bytes file = {'B', 'M'};
    put32(file, static_cast<std::uint32_t>(14 + 40 + pixels.size()));
    put32(file, 0);
    put32(file, 14 + 40);
    const Bytes header = infoHeader(fields);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// Height 2 is positive, so the rows are stored bottom-up. The top-left pixel is therefore the
// start of the second stored row: blue 10, green 11, red 12 gives 0xFF0C0B0A.
TEST(BitmapFile, BottomUpRowsComeOutFromTheTopAndOpaque) {
    const auto image = decodeBitmapFile(bitmapFile({}, kStoredRows));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    // The first stored row is the bottom one; the fourth byte means nothing in a BMP file.
    EXPECT_EQ(image->argb, (std::vector<std::uint32_t>{0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110,
                                                       0xFF030201, 0xFF060504, 0xFF090807}));
}

TEST(BitmapFile, TopDownRowsKeepTheirOrder) {
    // Height -2 marks the rows as top-down. pixel(0,0) comes from bytes 1,2,3, giving 0xFF030201.
    // pixel(2,1) is the last stored pixel, 16,17,18, giving 0xFF121110.
    const auto image = decodeBitmapFile(bitmapFile({.height = -2}, kStoredRows));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->pixel(0, 0), 0xFF030201u);
    EXPECT_EQ(image->pixel(2, 1), 0xFF121110u);
}

TEST(BitmapFile, FilesItCannotDrawAreRefused) {
    Bytes notBitmap = bitmapFile({}, kStoredRows);
    notBitmap[0] = 'X';
    // Dropping one byte leaves the last pixel incomplete.
    Bytes truncated = bitmapFile({}, kStoredRows);
    truncated.pop_back();
    Bytes offsetPastEnd = bitmapFile({}, kStoredRows);
    // Bytes 10 to 13 hold the pixel offset. Setting the low byte to 0xFF makes the offset 255,
    // past the 78-byte file.
    offsetPastEnd[10] = 0xFF;
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"not a BMP file", notBitmap},
        {"24 bits per pixel", bitmapFile({.bitsPerPixel = 24}, kStoredRows)},
        {"bit fields", bitmapFile({.compression = 3}, kStoredRows)},
        {"no width", bitmapFile({.width = 0}, kStoredRows)},
        {"negative width", bitmapFile({.width = -3}, kStoredRows)},
        {"absurd height", bitmapFile({.height = 1 << 30}, kStoredRows)},
        {"pixels cut short", truncated},
        {"pixels past the end", offsetPastEnd},
        {"header cut short", Bytes{'B', 'M', 0, 0}},
        {"empty", Bytes{}},
    };
    // Every case must decode to nothing; the case name is printed when one does not.
    for (const auto& [name, file] : cases) {
        EXPECT_FALSE(decodeBitmapFile(file)) << name;
    }
}

struct IconImage {
    std::int32_t size;
    Bytes body;  // header, pixels and mask
};

// Builds the header with height 2 x size, then size x size pixels of grey `shade` with `alpha`,
// then size mask rows of 4 bytes each. For example, size 2 gives 40 + 16 + 8 = 64 bytes.
IconImage iconImage(std::int32_t size, std::uint8_t shade, std::uint8_t alpha) {
    Bytes body = infoHeader({.width = size, .height = 2 * size});
    for (int i = 0; i < size * size; ++i) {
        body.insert(body.end(), {shade, shade, shade, alpha});
    }
    body.resize(body.size() + static_cast<std::size_t>(4 * size));  // the mask, 32-bit rows
    return IconImage{size, body};
}

// `badOffsetOfSecond`, when not 0, sends the second entry elsewhere.
Bytes iconFile(const std::vector<IconImage>& images, std::uint32_t badOffsetOfSecond = 0) {
    Bytes file;
    // The 6-byte directory header: reserved 0, type 1 and the image count.
    put16(file, 0);
    put16(file, 1);
    put16(file, static_cast<std::uint32_t>(images.size()));
    // The first image starts after the header and a 16-byte entry per image. For two images that
    // is 6 + 32 = 38.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // The width and height bytes come first, then a zero colour count and a zero reserved
        // byte.
        file.insert(file.end(), {static_cast<std::uint8_t>(images[i].size),
                                 static_cast<std::uint8_t>(images[i].size), 0, 0});
        put16(file, 1);
        put16(file, 32);
        put32(file, static_cast<std::uint32_t>(images[i].body.size()));
        // The bad offset replaces only the second entry's offset. The running offset still
        // advances, so later entries keep their true places.
        put32(file, i == 1 && badOffsetOfSecond != 0 ? badOffsetOfSecond : offset);
        offset += static_cast<std::uint32_t>(images[i].body.size());
    }
    for (const auto& image : images) {
        file.insert(file.end(), image.body.begin(), image.body.end());
    }
    return file;
}

TEST(IconFile, ImagesComeInTheFilesOrderWithTheirAlpha) {
    // 2 x 2 of shade 0x40 with alpha 0x80 gives four 0x80404040 pixels. The 1 x 1 image with alpha
    // 0 gives 0x00202020, which shows that a zero alpha is kept as it is.
    const auto images = decodeIconFile(iconFile({iconImage(2, 0x40, 0x80), iconImage(1, 0x20, 0)}));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].width, 2);
    EXPECT_EQ(images[0].height, 2);  // the header counts the mask's rows too
    EXPECT_EQ(images[0].argb, std::vector<std::uint32_t>(4, 0x80404040));
    EXPECT_EQ(images[1].width, 1);
    EXPECT_EQ(images[1].argb, std::vector<std::uint32_t>{0x00202020});
}

TEST(IconFile, ImagesItCannotUseAreLeftOut) {
    // A body that starts with the PNG signature, padded to 60 bytes.
    IconImage png{1, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}};
    png.body.resize(60);
    IconImage eightBits = iconImage(1, 0, 255);
    // Byte 14 of the header is the low byte of the bit count, after 4+4+4 bytes of fields and 2
    // bytes of planes. Setting it to 8 declares 8 bits per pixel.
    eightBits.body[14] = 8;

    EXPECT_EQ(decodeIconFile(iconFile({iconImage(1, 1, 255), png})).size(), 1u);
    EXPECT_EQ(decodeIconFile(iconFile({iconImage(1, 1, 255), eightBits})).size(), 1u);
    // An offset of 100000 points far past the end of the file. Only the first image is returned.
    EXPECT_EQ(decodeIconFile(iconFile({iconImage(1, 1, 255), iconImage(1, 2, 255)}, 100000)).size(),
              1u);
    Bytes cursor = iconFile({iconImage(1, 1, 255)});
    // Byte 2 is the low byte of the type field. The value 2 instead of 1 makes the whole file
    // refused.
    cursor[2] = 2;
    EXPECT_TRUE(decodeIconFile(cursor).empty());
    Bytes moreEntriesThanTheFileHolds = iconFile({iconImage(1, 1, 255)});
    // Byte 4 is the low byte of the image count. The file claims 200 entries but holds one, and
    // that one image still comes out.
    moreEntriesThanTheFileHolds[4] = 200;
    EXPECT_EQ(decodeIconFile(moreEntriesThanTheFileHolds).size(), 1u);
}

}  // namespace
