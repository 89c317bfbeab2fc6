// The real quorvel program on an X server of the test's own (Xvfb) that goes away while the
// watcher runs: the watcher ends with the code that tells the keeper the session has ended.

#include "x11_test_display.h"  // first: it puts GoogleTest before Xlib

#include <sys/wait.h>

#include <filesystem>
#include <memory>

#include "child_process.h"
#include "platform/exit_codes.h"
#include "temp_folder.h"
#include "tools/simscanner/sim_harness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::eventually;
using testing_support::TempFolder;
using testing_support::X11TestDisplay;

TEST(DisplayLoss, TheWatcherEndsNamingTheLostDisplayWithTheSessionsEndCode) {
    X11TestDisplay display;
    ASSERT_TRUE(display.running());
    // A scanner seen without a fault: the one line on standard error is the display's.
    const simscanner::SimulatedScanner scanner(
        simscanner::sourceSection("Demo Scanner", "cap CAP_FEEDERLOADED = onevalue bool 0\n"));
    TempFolder folder;
    std::filesystem::copy_file(QUORVEL_EXECUTABLE, folder.path() / "quorvel");
    // The X11 window system is a module beside the executable, loaded when a display is set.
    std::filesystem::copy_file(QUORVEL_X11_MODULE, folder.path() / "libquorvel-x11.so");
    folder.write("tesk.ini", "langue=ANG\r\n");
    ChildProcess quorvel((folder.path() / "quorvel").string(), {"x"}, folder.path().string(),
                         (folder.path() / "stderr").string());
    // Its first tick has run: it is in its message loop, connected.
    ASSERT_TRUE(eventually([&] { return !folder.filesStartingWith("tesk_1").empty(); }, 15s));
    const std::string name = display.name();
    display.killServer();
    ASSERT_TRUE(quorvel.waitForExit(10s));
    EXPECT_TRUE(WIFEXITED(quorvel.status())) << "status " << quorvel.status();
    EXPECT_EQ(WEXITSTATUS(quorvel.status()), platform::kExitDisplayLost);
    EXPECT_EQ(quorvel.standardError(), "quorvel: the connection to the X display \"" + name +
                                           "\" was lost; the desktop session has ended\n");
}

}  // namespace
