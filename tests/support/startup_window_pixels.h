#pragma once
// The start-up window's client area as a person sees it, checked pixel by pixel. Each window
// system's test captures the client area its own way into a screenshot with `width` and
// `at(x, y)` giving an Rgb, then runs these checks on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace testing_support {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

namespace startup {

inline constexpr int kWidth = 341;
inline constexpr int kHeight = 137;
inline constexpr Rgb kBackground{37, 36, 94};
inline constexpr Rgb kWhite{255, 255, 255};

// The client area's strips, from the top.
inline constexpr int kBannerStripHeight = 33;
inline constexpr int kLabel3Top = 33;
inline constexpr int kLabel1Top = 57;
inline constexpr int kLabel2Top = 97;
inline constexpr int kLabelHeight = 40;

// The banner's place: centred in its 341 x 33 strip.
inline constexpr int kBannerLeft = 113;
inline constexpr int kBannerTop = 4;
inline constexpr int kBannerWidth = 114;
inline constexpr int kBannerHeight = 25;

// A text line of a 21-pixel font: its cell (ascent and descent) is about 24 pixels high; its
// ink, capitals to descenders, about 20.
inline constexpr int kTextCellHeight = 26;

// The banner as its BMP file stores it, rows from the bottom, read independently of the
// window system's own reader.
inline std::vector<Rgb> bannerPixels(std::span<const std::uint8_t> file) {
    const auto offset = static_cast<std::size_t>(file[10] | file[11] << 8);
    std::vector<Rgb> pixels;
    for (int y = 0; y < kBannerHeight; ++y) {
        for (int x = 0; x < kBannerWidth; ++x) {
            const std::size_t at =
                offset + static_cast<std::size_t>(((kBannerHeight - 1 - y) * kBannerWidth + x) * 4);
            pixels.push_back(Rgb{file[at + 2], file[at + 1], file[at]});
        }
    }
    return pixels;
}

inline bool inBanner(int x, int y) {
    return x >= kBannerLeft && x < kBannerLeft + kBannerWidth && y >= kBannerTop &&
           y < kBannerTop + kBannerHeight;
}

inline bool inLabelText(int y) {
    return (y >= kLabel1Top && y < kLabel1Top + kLabelHeight) ||
           (y >= kLabel2Top && y < kLabel2Top + kLabelHeight);
}

// White text drawn smoothly on the background: every channel between the two.
inline bool blendOfBackgroundAndWhite(const Rgb& pixel) {
    return pixel.red >= kBackground.red && pixel.green >= kBackground.green &&
           pixel.blue >= kBackground.blue;
}

// What differs from the background inside rows [top, top + height).
struct Ink {
    int left = INT_MAX;
    int right = -1;
    int top = INT_MAX;
    int bottom = -1;
    int white = 0;
    int notBlends = 0;
};

template <typename Screenshot>
Ink inkIn(const Screenshot& shot, int top, int height) {
    Ink ink;
    for (int y = top; y < top + height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const Rgb pixel = shot.at(x, y);
            if (pixel == kBackground) {
                continue;
            }
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y - top);
            ink.bottom = std::max(ink.bottom, y - top);
            ink.white += pixel == kWhite ? 1 : 0;
            ink.notBlends += blendOfBackgroundAndWhite(pixel) ? 0 : 1;
        }
    }
    return ink;
}

// Every pixel of the banner's rectangle at (113, 4) is the file's.
template <typename Screenshot>
void expectTheBannerAt113_4(const Screenshot& shot, const std::vector<Rgb>& banner) {
    int different = 0;
    for (int y = 0; y < kBannerHeight; ++y) {
        for (int x = 0; x < kBannerWidth; ++x) {
            different += shot.at(kBannerLeft + x, kBannerTop + y) ==
                                 banner[static_cast<std::size_t>(y * kBannerWidth + x)]
                             ? 0
                             : 1;
        }
    }
    EXPECT_EQ(different, 0);
}

// Outside the banner and the two texts only the background shows; Label3 is an empty strip.
template <typename Screenshot>
void expectOnlyTheBackgroundElsewhere(const Screenshot& shot) {
    int strays = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!inBanner(x, y) && !inLabelText(y) && !(shot.at(x, y) == kBackground)) {
                ++strays;
            }
        }
    }
    EXPECT_EQ(strays, 0);
    EXPECT_EQ(inkIn(shot, kLabel3Top, kLabel1Top - kLabel3Top).right, -1) << "Label3 is empty";
    EXPECT_EQ(kLabel3Top, kBannerStripHeight);
}

// Each label strip holds one line of white text, centred, at the top of the strip.
template <typename Screenshot>
void expectCentredWhiteTextAtTheTopOfEachLabel(const Screenshot& shot) {
    for (const int top : {kLabel1Top, kLabel2Top}) {
        SCOPED_TRACE("label strip at " + std::to_string(top));
        const Ink ink = inkIn(shot, top, kLabelHeight);
        ASSERT_GE(ink.right, 0) << "no text";
        EXPECT_GT(ink.white, 100);
        EXPECT_EQ(ink.notBlends, 0);
        // At the top of the strip, one line high, for a character height of 21 pixels.
        EXPECT_LE(ink.top, 8);
        EXPECT_LT(ink.bottom, kTextCellHeight);
        EXPECT_GE(ink.bottom - ink.top + 1, 15);
        // Centred: as much background left of the text as right of it, within a glyph's side
        // bearing.
        const int leftMargin = ink.left;
        const int rightMargin = kWidth - 1 - ink.right;
        EXPECT_LE(std::abs(leftMargin - rightMargin), 3) << leftMargin << " " << rightMargin;
        // The lines are long enough to be the texts, short of the whole width.
        EXPECT_GT(ink.right - ink.left, 150);
        EXPECT_GT(leftMargin, 20);
    }
}

}  // namespace startup
}  // namespace testing_support
