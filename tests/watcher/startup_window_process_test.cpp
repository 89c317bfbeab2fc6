// The real quorvel program and its start-up window over its first tick, on an X server of the
// test's own (Xvfb), watched the way a window manager watches it: through the structure events
// of the root window. A program withdraws a window (ICCCM 4.1.4) by unmapping it and sending a
// synthetic UnmapNotify to the root; that is how the window and its taskbar entry go away.

#include "x11_test_display.h"  // first: it puts GoogleTest before Xlib

#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "child_process.h"
#include "temp_folder.h"
#include "tools/simscanner/sim_harness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::eventually;
using testing_support::TempFolder;
using testing_support::X11TestDisplay;

// What happened to the start-up window.
struct Seen {
    Window window = None;
    bool mapped = false;
    bool withdrawn = false;
    bool destroyed = false;
};

class StartupWindowOfTheProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display_.running());
        std::filesystem::copy_file(QUORVEL_EXECUTABLE, folder_.path() / "quorvel");
        std::filesystem::copy_file(QUORVEL_X11_MODULE, folder_.path() / "libquorvel-x11.so");
        folder_.write("tesk.ini", "ScanSource=Nothing\r\n");
        XSelectInput(display_.connection(), display_.root(), SubstructureNotifyMask);
        XSync(display_.connection(), False);
    }

    std::unique_ptr<ChildProcess> start(std::vector<std::string> arguments) {
        return std::make_unique<ChildProcess>((folder_.path() / "quorvel").string(), arguments,
                                              folder_.path().string(),
                                              (folder_.path() / "stderr").string());
    }

    // Takes the root's structure events until `enough` holds; false when `limit` passes first.
    bool watch(Seen& seen, const std::function<bool(const Seen&)>& enough,
               std::chrono::milliseconds limit) {
        Display* connection = display_.connection();
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!enough(seen)) {
            if (XPending(connection) == 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left <= 0ms) {
                    return false;
                }
                pollfd readable{XConnectionNumber(connection), POLLIN, 0};
                ::poll(&readable, 1, static_cast<int>(left.count()));
                continue;
            }
            XEvent event{};
            XNextEvent(connection, &event);
            note(seen, event);
        }
        return true;
    }

    void note(Seen& seen, const XEvent& event) {
        if (event.type == MapNotify && seen.window == None &&
            display_.text(event.xmap.window, "WM_NAME") == "Lorvane - Quorvel") {
            seen.window = event.xmap.window;
            seen.mapped = true;
        } else if (event.type == UnmapNotify && event.xunmap.window == seen.window &&
                   event.xany.send_event) {
            seen.withdrawn = true;
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == seen.window) {
            seen.destroyed = true;
        }
    }

    X11TestDisplay display_;
    TempFolder folder_;
    // The source that ScanSource names, seen without a fault: the lines on standard error are
    // the window system's alone.
    simscanner::SimulatedScanner scanner_{
        simscanner::sourceSection("Nothing", "cap CAP_FEEDERLOADED = onevalue bool 0\n")};
};

TEST_F(StartupWindowOfTheProgram, ShowsAtStartAndIsWithdrawnAtTheFirstTickThatPassesTheGuard) {
    auto quorvel = start({"poll"});
    Seen seen;
    ASSERT_TRUE(watch(
        seen, [](const Seen& s) { return s.mapped; }, 15s));
    EXPECT_TRUE(display_.viewable(seen.window));
    EXPECT_EQ(display_.text(seen.window, "WM_CLASS"), std::string("quorvel\0Quorvel\0", 16));
    EXPECT_FALSE(display_.cardinals(seen.window, "_NET_WM_ICON").empty());

    ASSERT_TRUE(watch(
        seen, [](const Seen& s) { return s.withdrawn || s.destroyed; }, 15s));
    EXPECT_TRUE(seen.withdrawn);
    EXPECT_FALSE(display_.viewable(seen.window));
    // Hidden, not ended: the program goes on polling.
    EXPECT_TRUE(quorvel->running());
    EXPECT_TRUE(display_.exists(seen.window));
}

TEST_F(StartupWindowOfTheProgram, StaysOnScreenWhileAWindowTitledTeskExists) {
    const Window tesk = display_.createWindow(true);
    display_.setWmName(tesk, "Tesk");
    // Without an argument the program ends after its first tick, which the guard stops.
    auto quorvel = start({});
    Seen seen;
    ASSERT_TRUE(watch(
        seen, [](const Seen& s) { return s.destroyed; }, 15s));
    EXPECT_TRUE(seen.mapped);
    EXPECT_FALSE(seen.withdrawn);
    ASSERT_TRUE(quorvel->waitForExit(5s));
    EXPECT_TRUE(WIFEXITED(quorvel->status()) && WEXITSTATUS(quorvel->status()) == 0);
    EXPECT_TRUE(folder_.filesStartingWith("tesk_").empty());
}

TEST_F(StartupWindowOfTheProgram, WithoutADisplayTheSameProgramRunsHeadless) {
    ::unsetenv("DISPLAY");
    auto quorvel = start({});
    ASSERT_TRUE(quorvel->waitForExit(15s));
    EXPECT_TRUE(WIFEXITED(quorvel->status()) && WEXITSTATUS(quorvel->status()) == 0);
    EXPECT_EQ(quorvel->standardError(), "");
    // Its one tick ran: it wrote the step log of a check.
    EXPECT_EQ(folder_.filesStartingWith("tesk_1").size(), 1u);
    Seen seen;
    watch(
        seen, [](const Seen&) { return false; }, 0ms);
    EXPECT_FALSE(seen.mapped);
}

// The X11 libraries come with the X11 module, which the program loads only for a display.
TEST_F(StartupWindowOfTheProgram, WithoutADisplayTheProgramMapsNoX11Library) {
    ::unsetenv("DISPLAY");
    auto quorvel = start({"poll"});
    ASSERT_TRUE(eventually([&] { return !folder_.filesStartingWith("tesk_1").empty(); }, 15s));
    ASSERT_TRUE(quorvel->running());
    const std::string mappings = quorvel->mappings();
    ASSERT_NE(mappings.find("/quorvel\n"), std::string::npos) << mappings;
    EXPECT_EQ(mappings.find("libquorvel-x11"), std::string::npos) << mappings;
    EXPECT_EQ(mappings.find("libX11"), std::string::npos) << mappings;
}

TEST_F(StartupWindowOfTheProgram, WithADisplayTheProgramMapsTheX11Module) {
    auto quorvel = start({"poll"});
    Seen seen;
    ASSERT_TRUE(watch(
        seen, [](const Seen& s) { return s.mapped; }, 15s));
    const std::string mappings = quorvel->mappings();
    EXPECT_NE(mappings.find("libquorvel-x11.so"), std::string::npos) << mappings;
    EXPECT_NE(mappings.find("libX11"), std::string::npos) << mappings;
}

TEST_F(StartupWindowOfTheProgram, WithoutItsX11ModuleTheProgramSaysSoOnceAndRunsHeadless) {
    std::filesystem::remove(folder_.path() / "libquorvel-x11.so");
    auto quorvel = start({});
    ASSERT_TRUE(quorvel->waitForExit(15s));
    EXPECT_TRUE(WIFEXITED(quorvel->status()) && WEXITSTATUS(quorvel->status()) == 0);
    const std::string reported = quorvel->standardError();
    EXPECT_EQ(reported.rfind("quorvel: cannot load the X11 window system: ", 0), 0u) << reported;
    EXPECT_NE(reported.find("libquorvel-x11.so"), std::string::npos) << reported;
    EXPECT_TRUE(
        reported.ends_with("; running without windows on DISPLAY " + display_.name() + "\n"))
        << reported;
    EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << reported;
    EXPECT_EQ(folder_.filesStartingWith("tesk_1").size(), 1u);
    Seen seen;
    watch(
        seen, [](const Seen&) { return false; }, 0ms);
    EXPECT_FALSE(seen.mapped);
}

}  // namespace
