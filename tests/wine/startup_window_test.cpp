// The start-up window on Win32, against Wine's or Windows' real window manager: the client area
// as it shows, checked pixel by pixel like the X11 one, its frame, and the application window
// that carries the taskbar entry.
//
// Set QUORVEL_STARTUP_SCREENSHOT to a file path to keep the client area as a BMP file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/application_name.h"
#include "platform/win32/application_window.h"
#include "platform/win32/icon_file.h"
#include "platform/win32/windows_api.h"
#include "platform/window_system.h"
#include "startup_window_pixels.h"
#include "watcher/resources/embedded_resources.h"
#include "watcher/startup_window.h"

namespace {

using platform::win32::toHwnd;

using testing_support::Rgb;
using namespace testing_support::startup;

// Holds one captured client area, its width and height, with each pixel's top byte cleared.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows from the top

    // The pixel at (x, y) is at y*width + x. Red comes from bits 16–23, green from 8–15 and blue
    // from 0–7. For example, 0x00336699 gives {0x33, 0x66, 0x99}.
    Rgb at(int x, int y) const {
        const std::uint32_t pixel =
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
        return Rgb{static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                   static_cast<std::uint8_t>(pixel)};
    }

    // The negative height marks the rows as top-down, so the vector is written in its own order.
    // 0x4D42 is the 'BM' signature. The pixel data starts right after the two headers, at 14 + 40
    // = 54 bytes. Rows of 32-bit pixels need no padding.
    void saveAsBitmapFile(const std::string& path) const {
        BITMAPFILEHEADER file{};
        BITMAPINFOHEADER info{};
        info.biSize = sizeof info;
        info.biWidth = width;
        info.biHeight = -height;
        info.biPlanes = 1;
        info.biBitCount = 32;
        const auto bytes = static_cast<DWORD>(pixels.size() * 4);
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof file + sizeof info;
        file.bfSize = file.bfOffBits + bytes;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&file), sizeof file);
        out.write(reinterpret_cast<const char*>(&info), sizeof info);
        out.write(reinterpret_cast<const char*>(pixels.data()),
                  static_cast<std::streamsize>(bytes));
    }
};

// What the window shows in its client area, read back through its device context.
Screenshot captureClient(HWND window) {
    // The client rectangle starts at (0, 0), so right and bottom are the client width and height.
    RECT client{};
    ::GetClientRect(window, &client);
    Screenshot shot{client.right, client.bottom, {}};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shot.width;
    info.bmiHeader.biHeight = -shot.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // The DIB section uses the same top-down 32-bit layout as Screenshot. After the window's
    // client area is copied into it, GdiFlush completes any batched drawing before bits is read.
    const HBITMAP copy = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC memory = ::CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = ::SelectObject(memory, copy);
    const HDC screen = ::GetDC(window);
    ::BitBlt(memory, 0, 0, shot.width, shot.height, screen, 0, 0, SRCCOPY);
    ::ReleaseDC(window, screen);
    ::GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    shot.pixels.assign(first, first + static_cast<std::ptrdiff_t>(shot.width) * shot.height);
    // The top byte is not part of the colour, so it is cleared to keep pixels comparable and the
    // saved file consistent.
    for (auto& pixel : shot.pixels) {
        pixel &= 0x00FFFFFF;
    }
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    ::DeleteObject(copy);
    return shot;
}

std::string titleOf(HWND window) {
    // Titles longer than 127 characters are cut short, which is enough for the titles compared
    // here.
    char title[128] = {};
    ::GetWindowTextA(window, title, sizeof title);
    return title;
}

// The size of an icon's colour image.
int iconSize(HICON icon) {
    // GetIconInfo makes bitmap copies that the caller must delete. A monochrome icon has no colour
    // bitmap, so the mask, which has the same width, is measured instead. A null icon or a failed
    // query gives 0.
    ICONINFO info{};
    if (icon == nullptr || ::GetIconInfo(icon, &info) == FALSE) {
        return 0;
    }
    BITMAP bitmap{};
    ::GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

class StartupWindowOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        // The window is made, shown and captured once per test. Every pixel test then reads that
        // one capture.
        window_ = toHwnd(platform::createMainWindow(watcher::startupWindowLayout()));
        ASSERT_NE(window_, nullptr);
        platform::showMainWindow(platform::win32::fromHwnd(window_));
        shot_ = captureClient(window_);
        if (const char* keep = std::getenv("QUORVEL_STARTUP_SCREENSHOT")) {
            shot_.saveAsBitmapFile(keep);
        }
    }
    void TearDown() override {
        ::DestroyWindow(window_);
        // Closing the main window asks the application to end; this is not the application.
        MSG msg{};
        // PeekMessage with PM_REMOVE and an empty loop body throws away each pending message
        // without dispatching it.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        }
    }

    HWND window_ = nullptr;
    Screenshot shot_;
};

TEST_F(StartupWindowOnScreen, ClientAreaIs341By137AndTheWindowIsCentredOnThePrimaryMonitor) {
    RECT client{};
    ::GetClientRect(window_, &client);
    EXPECT_EQ(client.right, kWidth);
    EXPECT_EQ(client.bottom, kHeight);
    RECT outer{};
    ::GetWindowRect(window_, &outer);
    // A centred window's left and right edges add up to the screen width. For example, a 400-wide
    // window on a 1024-wide screen at left 312 gives 312 + 712 = 1024. A difference of 1 is
    // allowed for odd differences in size.
    EXPECT_LE(std::abs(outer.left + outer.right - ::GetSystemMetrics(SM_CXSCREEN)), 1);
    EXPECT_LE(std::abs(outer.top + outer.bottom - ::GetSystemMetrics(SM_CYSCREEN)), 1);
}

TEST_F(StartupWindowOnScreen, IsAToolWindowWithATitleBarAndNeitherButtonsNorASizingBorder) {
    EXPECT_EQ(titleOf(window_), "Lorvane - Quorvel");
    char className[32] = {};
    ::GetClassNameA(window_, className, sizeof className);
    EXPECT_STREQ(className, "TForm1");
    const auto style = static_cast<DWORD>(::GetWindowLongA(window_, GWL_STYLE));
    const auto extended = static_cast<DWORD>(::GetWindowLongA(window_, GWL_EXSTYLE));
    // The window must have the tool-window style and a caption, but no system menu, which would
    // carry the buttons, and no sizing frame.
    EXPECT_NE(extended & WS_EX_TOOLWINDOW, 0U);
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_EQ(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0U);
    EXPECT_NE(style & WS_VISIBLE, 0U);
}

TEST_F(StartupWindowOnScreen, BannerLandsAt113_4WithTheFilesPixels) {
    // The size check stops the shared helpers from reading pixels outside a capture that came out
    // smaller than kWidth by kHeight.
    ASSERT_EQ(shot_.pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
    expectTheBannerAt113_4(shot_, bannerPixels(watcher::resources::banner()));
}

TEST_F(StartupWindowOnScreen, OutsideTheBannerAndTheTwoTextsOnlyTheBackgroundShows) {
    ASSERT_EQ(shot_.pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
    expectOnlyTheBackgroundElsewhere(shot_);
}

TEST_F(StartupWindowOnScreen, EachLabelIsOneLineOfWhiteTextCentredAtTheTopOfItsStrip) {
    ASSERT_EQ(shot_.pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
    expectCentredWhiteTextAtTheTopOfEachLabel(shot_);
}

TEST_F(StartupWindowOnScreen, TheApplicationWindowCarriesTheTaskbarEntryWithNameAndIcon) {
    const HWND application = toHwnd(platform::win32::applicationWindow());
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(::GetWindow(window_, GW_OWNER), application) << "so the tool window has no entry";
    // The application window must be unowned, visible and not a tool window, so that it gets the
    // taskbar entry the owned tool window lacks.
    EXPECT_EQ(::GetWindow(application, GW_OWNER), nullptr);
    EXPECT_TRUE(::IsWindowVisible(application));
    EXPECT_EQ(::GetWindowLongA(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(titleOf(application), platform::win32::applicationName());
    const auto icon = [application](WPARAM which) {
        return reinterpret_cast<HICON>(::SendMessageA(application, WM_GETICON, which, 0));
    };
    // Each icon must match the system's metric for its kind, big or small.
    EXPECT_EQ(iconSize(icon(ICON_BIG)), ::GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(iconSize(icon(ICON_SMALL)), ::GetSystemMetrics(SM_CXSMICON));
}

TEST_F(StartupWindowOnScreen, HidingTheWindowThenTheApplicationTakesBothOffTheScreen) {
    // Hiding the main window leaves the application window visible. It takes a separate
    // hideApplication call to remove the application window as well.
    platform::hideWindow(platform::win32::fromHwnd(window_));
    EXPECT_FALSE(::IsWindowVisible(window_));
    EXPECT_TRUE(::IsWindowVisible(toHwnd(platform::win32::applicationWindow())));
    platform::hideApplication();
    EXPECT_FALSE(::IsWindowVisible(toHwnd(platform::win32::applicationWindow())));
}

// Backslash, slash and a bare drive colon all end the folder part. A period in a folder name does
// not cut the name; only the file name's first period does. The first letter keeps its case, and
// the later letters are lowercased.
TEST(ApplicationName, IsTheFileNameUpToItsFirstPeriodWithLaterLettersInLowerCase) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\Programs\\Quorvel.exe", "Quorvel"},
        {"C:\\Programs\\QUORVEL.EXE", "Quorvel"},
        {"C:\\Programs\\quorvel.exe", "quorvel"},
        {"C:\\Old.Programs\\Quorvel.backup.exe", "Quorvel"},
        {"D:Quorvel.exe", "Quorvel"},
        {"Z:\\tmp/QuorVel", "Quorvel"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::win32::applicationNameOf(c.path), c.name) << c.path;
    }
}

// Every size asked for must come back with exactly that width. Each icon made is destroyed.
TEST(IconFile, GivesTheImageOfTheSizeAskedForOrTheLargestScaled) {
    const auto file = watcher::resources::programIcon();
    for (const int size : {16, 24, 32, 64, 48}) {
        const HICON icon = platform::win32::iconFromFile(file, size);
        EXPECT_EQ(iconSize(icon), size) << size;
        ::DestroyIcon(icon);
    }
    const std::uint8_t damaged[] = {0, 0,  1, 0,    1,    0, 16, 16, 0, 0, 1,
                                    0, 32, 0, 0xFF, 0xFF, 0, 0,  22, 0, 0, 0};
    EXPECT_EQ(platform::win32::iconFromFile(damaged, 16), nullptr) << "an image past the end";
    // An empty file also gives a null icon. Malformed data never yields an icon.
    EXPECT_EQ(platform::win32::iconFromFile({}, 16), nullptr);
}

}  // namespace
