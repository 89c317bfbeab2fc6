// The start-up window as it shows on a real X server (Xvfb): a screenshot of the screen where
// the window lies, checked pixel by pixel, and the properties window managers read.
//
// Set QUORVEL_STARTUP_SCREENSHOT to a file path to keep the screenshot (binary PPM).

#include "x11_test_display.h"  // first: it puts GoogleTest before Xlib

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/window_system_backend.h"
#include "platform/window_system.h"
#include "watcher/startup_window.h"

namespace {

using testing_support::Rgb;
using testing_support::Screenshot;
using testing_support::X11TestDisplay;

constexpr int kWidth = 341;
constexpr int kHeight = 137;
constexpr Rgb kBackground{37, 36, 94};
constexpr Rgb kWhite{255, 255, 255};

// The client area's strips, from the top.
constexpr int kBannerStripHeight = 33;
constexpr int kLabel3Top = 33;
constexpr int kLabel1Top = 57;
constexpr int kLabel2Top = 97;
constexpr int kLabelHeight = 40;

// The banner's place: centred in its 341 x 33 strip.
constexpr int kBannerLeft = 113;
constexpr int kBannerTop = 4;
constexpr int kBannerWidth = 114;
constexpr int kBannerHeight = 25;

// A text line of a 21-pixel font: its cell (ascent and descent) is about 24 pixels high; its
// ink, capitals to descenders, about 20.
constexpr int kTextCellHeight = 26;

// The banner as the resource file stores it, rows from the bottom, read independently of the
// window system's own reader.
std::vector<Rgb> bannerFilePixels() {
    std::ifstream in(std::string(QUORVEL_RESOURCES_DIR) + "/banner.bmp", std::ios::binary);
    const std::vector<unsigned char> file(std::istreambuf_iterator<char>(in), {});
    const auto offset = static_cast<std::size_t>(file.at(10) | file.at(11) << 8);
    std::vector<Rgb> pixels;
    for (int y = 0; y < kBannerHeight; ++y) {
        for (int x = 0; x < kBannerWidth; ++x) {
            const std::size_t at =
                offset + static_cast<std::size_t>(((kBannerHeight - 1 - y) * kBannerWidth + x) * 4);
            pixels.push_back(Rgb{file.at(at + 2), file.at(at + 1), file.at(at)});
        }
    }
    return pixels;
}

bool inBanner(int x, int y) {
    return x >= kBannerLeft && x < kBannerLeft + kBannerWidth && y >= kBannerTop &&
           y < kBannerTop + kBannerHeight;
}

bool inLabelText(int y) {
    return (y >= kLabel1Top && y < kLabel1Top + kLabelHeight) ||
           (y >= kLabel2Top && y < kLabel2Top + kLabelHeight);
}

// White text drawn smoothly on the background: every channel between the two.
bool blendOfBackgroundAndWhite(const Rgb& pixel) {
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

Ink inkIn(const Screenshot& shot, int top, int height) {
    Ink ink;
    for (int y = top; y < top + height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const Rgb& pixel = shot.at(x, y);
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

class StartupWindowOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display_.running());
        platform::startWindowSystem();
        window_ = platform::createMainWindow(watcher::startupWindowLayout());
        ASSERT_NE(window_, platform::kNoWindow);
        platform::showMainWindow(window_);
        ASSERT_TRUE(display_.viewable(window_));
        const XWindowAttributes placed = display_.placement(window_);
        shot_ = display_.capture(placed.x, placed.y, kWidth, kHeight);
        if (const char* keep = std::getenv("QUORVEL_STARTUP_SCREENSHOT")) {
            shot_.save(keep);
        }
    }
    void TearDown() override { platform::posix::installWindowSystem(nullptr); }

    X11TestDisplay display_;
    Window window_ = None;
    Screenshot shot_;
};

TEST_F(StartupWindowOnScreen, ClientAreaIs341By137CentredOnTheScreen) {
    const XWindowAttributes placed = display_.placement(window_);
    EXPECT_EQ(placed.width, kWidth);
    EXPECT_EQ(placed.height, kHeight);
    EXPECT_EQ(placed.x, (X11TestDisplay::kScreenWidth - kWidth) / 2);
    EXPECT_EQ(placed.y, (X11TestDisplay::kScreenHeight - kHeight) / 2);
    ASSERT_EQ(shot_.pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
}

TEST_F(StartupWindowOnScreen, BannerLandsAt113_4WithTheFilesPixels) {
    ASSERT_EQ(shot_.pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
    const std::vector<Rgb> banner = bannerFilePixels();
    int different = 0;
    for (int y = 0; y < kBannerHeight; ++y) {
        for (int x = 0; x < kBannerWidth; ++x) {
            different += shot_.at(kBannerLeft + x, kBannerTop + y) ==
                                 banner[static_cast<std::size_t>(y * kBannerWidth + x)]
                             ? 0
                             : 1;
        }
    }
    EXPECT_EQ(different, 0);
}

TEST_F(StartupWindowOnScreen, OutsideTheBannerAndTheTwoTextsOnlyTheBackgroundShows) {
    ASSERT_EQ(shot_.pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
    int strays = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!inBanner(x, y) && !inLabelText(y) && !(shot_.at(x, y) == kBackground)) {
                ++strays;
            }
        }
    }
    EXPECT_EQ(strays, 0);
    // Label3 is an empty strip, and the banner's strip shows the background around it.
    const Ink label3 = inkIn(shot_, kLabel3Top, kLabel1Top - kLabel3Top);
    EXPECT_EQ(label3.right, -1);
    EXPECT_EQ(kLabel3Top, kBannerStripHeight);
}

TEST_F(StartupWindowOnScreen, EachLabelIsOneLineOfWhiteTextCentredAtTheTopOfItsStrip) {
    ASSERT_EQ(shot_.pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
    for (const int top : {kLabel1Top, kLabel2Top}) {
        SCOPED_TRACE("label strip at " + std::to_string(top));
        const Ink ink = inkIn(shot_, top, kLabelHeight);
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

TEST_F(StartupWindowOnScreen, WindowManagersSeeItsTitleIconAndFixedFrame) {
    EXPECT_EQ(display_.text(window_, "WM_NAME"), "Lorvane - Quorvel");
    EXPECT_EQ(display_.text(window_, "_NET_WM_NAME"), "Lorvane - Quorvel");

    // _NET_WM_ICON: width, height and pixels of each image in turn.
    const std::vector<unsigned long> icon = display_.cardinals(window_, "_NET_WM_ICON");
    std::vector<unsigned long> sizes;
    for (std::size_t at = 0; at + 1 < icon.size(); at += 2 + icon[at] * icon[at + 1]) {
        EXPECT_EQ(icon[at], icon[at + 1]);
        sizes.push_back(icon[at]);
    }
    EXPECT_EQ(sizes, (std::vector<unsigned long>{64, 32, 24, 16}));

    // WM_NORMAL_HINTS: the minimum and maximum sizes are both the client size.
    const std::vector<unsigned long> hints = display_.cardinals(window_, "WM_NORMAL_HINTS");
    ASSERT_GE(hints.size(), 9u);
    EXPECT_EQ(hints[5], static_cast<unsigned long>(kWidth));
    EXPECT_EQ(hints[6], static_cast<unsigned long>(kHeight));
    EXPECT_EQ(hints[7], static_cast<unsigned long>(kWidth));
    EXPECT_EQ(hints[8], static_cast<unsigned long>(kHeight));

    // _MOTIF_WM_HINTS: moving only; a border and a title, no menu and no buttons.
    EXPECT_EQ(display_.cardinals(window_, "_MOTIF_WM_HINTS"),
              (std::vector<unsigned long>{3, 4, 2 | 8, 0, 0}));
}

}  // namespace
