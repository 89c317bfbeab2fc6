// The start-up window as it shows on a real X server (Xvfb): a screenshot of the screen where
// the window lies, checked pixel by pixel, and the properties window managers read.
//
// Set QUORVEL_STARTUP_SCREENSHOT to a file path to keep the screenshot (binary PPM).

#include "x11_test_display.h"  // first: it puts GoogleTest before Xlib

#include <algorithm>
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

using namespace testing_support::startup;

// The banner as the resource file stores it.
std::vector<Rgb> bannerFilePixels() {
    std::ifstream in(std::string(QUORVEL_RESOURCES_DIR) + "/banner.bmp", std::ios::binary);
    const std::vector<std::uint8_t> file(std::istreambuf_iterator<char>(in), {});
    return bannerPixels(file);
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
    expectTheBannerAt113_4(shot_, bannerFilePixels());
}

TEST_F(StartupWindowOnScreen, OutsideTheBannerAndTheTwoTextsOnlyTheBackgroundShows) {
    ASSERT_EQ(shot_.pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
    expectOnlyTheBackgroundElsewhere(shot_);
}

TEST_F(StartupWindowOnScreen, EachLabelIsOneLineOfWhiteTextCentredAtTheTopOfItsStrip) {
    ASSERT_EQ(shot_.pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
    expectCentredWhiteTextAtTheTopOfEachLabel(shot_);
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
