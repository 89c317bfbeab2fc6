// The X11 window system against a real X server (Xvfb), looked at through a connection of the
// test's own, as another application would see it.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/message_queue.h"
#include "platform/posix/window_system_backend.h"
#include "platform/window_system.h"
#include "x11_test_display.h"

namespace {

using platform::kNoWindow;
using platform::WindowHandle;
using testing_support::X11TestDisplay;

// A window id that the server never handed out.
constexpr WindowHandle kUnknownWindow = 0x1FFFFFF0;

// Background 10,20,30 and a 60 x 30 client area. Most tests here only need the window to exist.
platform::WindowLayout plainLayout() {
    platform::WindowLayout layout;
    layout.title = "Plain";
    layout.clientWidth = 60;
    layout.clientHeight = 30;
    layout.background = {10, 20, 30};
    return layout;
}

// display_ is built before SetUp and destroyed after TearDown. So each test gets a fresh Xvfb with
// DISPLAY already set before startWindowSystem runs, and the window system is dropped before the
// server ends.
class X11WindowSystem : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display_.running());
        platform::startWindowSystem();
    }
    // Installing null drops the started window system, so the next test starts from nothing.
    void TearDown() override { platform::posix::installWindowSystem(nullptr); }

    // Asks the server directly, so the result does not depend on the window system under test.
    Window focusOfTheServer() const {
        Window focus = None;
        int revertTo = 0;
        XGetInputFocus(display_.connection(), &focus, &revertTo);
        return focus;
    }

    X11TestDisplay display_;
};

enum class TitleProperty { WmName, NetWmName };

struct TitleCase {
    std::string title;
    TitleProperty property;
    bool shown;
    bool found;
};

// On a fresh server nothing carries the title yet.
TEST_F(X11WindowSystem, TheGuardFindsTopLevelWindowsByWholeTitleLetterCaseAsideShownOrHidden) {
    EXPECT_EQ(platform::findTopLevelWindow("Tesk"), kNoWindow);
    const std::vector<TitleCase> cases = {
        {"Tesk", TitleProperty::WmName, true, true},
        {"tesk", TitleProperty::WmName, false, true},
        {"TESK", TitleProperty::NetWmName, false, true},
        {"tEsK", TitleProperty::NetWmName, true, true},
        {"Tesk2", TitleProperty::WmName, true, false},
        {"Tes", TitleProperty::NetWmName, false, false},
        {" Tesk", TitleProperty::WmName, true, false},
        {"Tesk.exe", TitleProperty::WmName, false, false},
    };
    // Each window is destroyed and synced before the next case. Otherwise a window from an earlier
    // matching case would still be found.
    for (const auto& [title, property, shown, found] : cases) {
        const Window window = display_.createWindow(shown);
        if (property == TitleProperty::WmName) {
            display_.setWmName(window, title);
        } else {
            display_.setNetWmName(window, title);
        }
        // "Tesk.exe" fails to match, so no file extension is stripped from titles.
        EXPECT_EQ(platform::findTopLevelWindow("Tesk"), found ? window : kNoWindow)
            << '"' << title << '"' << (shown ? " shown" : " hidden");
        XDestroyWindow(display_.connection(), window);
        XSync(display_.connection(), False);
    }
}

// WM_NAME says "Tesk" but _NET_WM_NAME does not, and the window is not found. In the second window
// the reverse holds, and it is found.
TEST_F(X11WindowSystem, TheNetWmNameIsTheTitleWhenAWindowHasBoth) {
    const Window renamed = display_.createWindow(true);
    display_.setWmName(renamed, "Tesk");
    display_.setNetWmName(renamed, "Tesk - document 1");
    EXPECT_EQ(platform::findTopLevelWindow("Tesk"), kNoWindow);

    const Window tesk = display_.createWindow(false);
    display_.setWmName(tesk, "tesk.exe");
    display_.setNetWmName(tesk, "Tesk");
    EXPECT_EQ(platform::findTopLevelWindow("tesk"), tesk);
}

TEST_F(X11WindowSystem, TitlesBeyondAsciiAreComparedAsCharacters) {
    const Window utf8 = display_.createWindow(true);
    display_.setNetWmName(utf8, "\xC3\x89tat \xC5\x92uvre");  // "État Œuvre"
    const Window latin1 = display_.createWindow(true);
    display_.setWmName(latin1, "D\xE9marrage");

    // In Windows-1252, 0xE9 is é and 0x9C is œ. Case folding makes them match É and Œ in the UTF-8
    // title.
    EXPECT_EQ(platform::findTopLevelWindow("\xE9tat \x9Cuvre"), utf8);  // Windows-1252
    // The search text 0xC9 is É, which matches é (0xE9) in the Latin-1 WM_NAME.
    EXPECT_EQ(platform::findTopLevelWindow("D\xC9MARRAGE"), latin1);
    // Dropping the accent gives no match.
    EXPECT_EQ(platform::findTopLevelWindow("Demarrage"), kNoWindow);
}

TEST_F(X11WindowSystem, InsideAWindowManagersFrameTheApplicationWindowIsFound) {
    Display* connection = display_.connection();
    const Window frame = display_.createWindow(true);
    display_.setWmName(frame, "Frame of something else");
    const Window client = XCreateSimpleWindow(connection, frame, 0, 20, 50, 20, 0, 0, 0);
    display_.setWmName(client, "Tesk");
    const Window wmState = display_.atom("WM_STATE");
    // WM_STATE with state 1 and no icon window, set on the client as on a managed application
    // window.
    const std::array<long, 2> normalState = {1, static_cast<long>(None)};
    XChangeProperty(connection, client, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(normalState.data()), 2);
    XMapWindow(connection, client);
    XSync(connection, False);

    // The frame's own title does not match. The search must look inside the frame and return the
    // client that carries WM_STATE.
    EXPECT_EQ(platform::findTopLevelWindow("Tesk"), client);
}

TEST_F(X11WindowSystem, AWindowInsideAnotherWindowIsNotTopLevel) {
    const Window parent = display_.createWindow(true);
    display_.setWmName(parent, "Editor");
    // The child has no WM_STATE, so it is neither a top-level window nor a managed client.
    const Window child = XCreateSimpleWindow(display_.connection(), parent, 0, 0, 10, 10, 0, 0, 0);
    display_.setWmName(child, "Tesk");
    EXPECT_EQ(platform::findTopLevelWindow("Tesk"), kNoWindow);
}

TEST_F(X11WindowSystem, ProxyWindowLivesUntilDestroyed) {
    const WindowHandle proxy = platform::createProxyWindow(kNoWindow);
    ASSERT_NE(proxy, kNoWindow);
    EXPECT_TRUE(platform::isWindow(proxy));
    // The proxy is an unmapped child of the root, titled through WM_NAME.
    EXPECT_EQ(display_.parentOf(proxy), display_.root());
    EXPECT_FALSE(display_.viewable(proxy));
    EXPECT_EQ(display_.text(proxy, "WM_NAME"), "Acquire Proxy");

    platform::destroyWindow(proxy);
    EXPECT_FALSE(platform::isWindow(proxy));
    // The test's own connection confirms that the server destroyed the window, not only that the
    // window system forgot it.
    EXPECT_FALSE(display_.exists(proxy));
}

TEST_F(X11WindowSystem, ProxyWindowIsAChildOfItsOwner) {
    const Window owner = display_.createWindow(false);
    const WindowHandle proxy = platform::createProxyWindow(owner);
    ASSERT_NE(proxy, kNoWindow);
    // A proxy made with an owner is created inside the owner window.
    EXPECT_EQ(display_.parentOf(proxy), owner);

    // An owner the server does not know makes creation fail with kNoWindow.
    EXPECT_EQ(platform::createProxyWindow(kUnknownWindow), kNoWindow);
}

TEST_F(X11WindowSystem, IsWindowTellsWhetherTheServerKnowsTheWindow) {
    const Window other = display_.createWindow(false);
    EXPECT_TRUE(platform::isWindow(other));
    EXPECT_FALSE(platform::isWindow(kNoWindow));
    EXPECT_FALSE(platform::isWindow(kUnknownWindow));
    // Destroying what is not there is no failure.
    platform::destroyWindow(kUnknownWindow);
    platform::destroyWindow(kNoWindow);
    EXPECT_TRUE(platform::isWindow(other));
}

TEST_F(X11WindowSystem, ActiveWindowRoundTrip) {
    // The program has no window of its own yet, so nothing is active.
    EXPECT_EQ(platform::activeWindow(), kNoWindow);
    const WindowHandle main = platform::createMainWindow(plainLayout());
    platform::showMainWindow(main);

    platform::setActiveWindow(main);
    EXPECT_EQ(platform::activeWindow(), main);
    // None activates nothing: the focus stays.
    platform::setActiveWindow(kNoWindow);
    EXPECT_EQ(platform::activeWindow(), main);
    // A hidden window cannot be activated.
    platform::setActiveWindow(platform::createProxyWindow(kNoWindow));
    EXPECT_EQ(platform::activeWindow(), main);

    platform::hideWindow(main);
    // Once the focused main window is unmapped, no window of the program has the focus.
    EXPECT_EQ(platform::activeWindow(), kNoWindow);
}

TEST_F(X11WindowSystem, AnotherApplicationsWindowIsNeverTheActiveWindow) {
    const Window other = display_.createWindow(true);
    XSetInputFocus(display_.connection(), other, RevertToParent, CurrentTime);
    XSync(display_.connection(), False);
    // Only the program's own windows are reported, even while another window holds the server's
    // focus.
    EXPECT_EQ(platform::activeWindow(), kNoWindow);

    const WindowHandle main = platform::createMainWindow(plainLayout());
    platform::showMainWindow(main);
    platform::setActiveWindow(other);
    // setActiveWindow still moves the server's focus to a window of another application.
    EXPECT_EQ(focusOfTheServer(), other);
    platform::setActiveWindow(main);
    EXPECT_EQ(focusOfTheServer(), main);
}

// A window manager that follows EWMH keeps the active window itself: the application reads it
// from the root and asks for a change with a client message to the root.
TEST_F(X11WindowSystem, UnderAWindowManagerTheActiveWindowGoesThroughIt) {
    Display* connection = display_.connection();
    // The test puts on the root the marks an EWMH window manager leaves there: a check window and
    // a _NET_SUPPORTED list holding _NET_ACTIVE_WINDOW.
    const Window check = display_.createWindow(false);
    // Writes one 32-bit item. Xlib takes format-32 data as longs, hence the long argument.
    const auto setWindowProperty = [&](Window on, const char* name, Atom type, long value) {
        XChangeProperty(connection, on, display_.atom(name), type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    };
    setWindowProperty(display_.root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW,
                      static_cast<long>(check));
    setWindowProperty(display_.root(), "_NET_SUPPORTED", XA_ATOM,
                      static_cast<long>(display_.atom("_NET_ACTIVE_WINDOW")));
    // Like a window manager, the test is told of requests to the root instead of them happening.
    XSelectInput(connection, display_.root(), SubstructureRedirectMask);
    XSync(connection, False);

    const WindowHandle main = platform::createMainWindow(plainLayout());
    // activeWindow is taken from _NET_ACTIVE_WINDOW on the root. The program never asked for the
    // focus here.
    setWindowProperty(display_.root(), "_NET_ACTIVE_WINDOW", XA_WINDOW, static_cast<long>(main));
    XSync(connection, False);
    EXPECT_EQ(platform::activeWindow(), main);

    platform::setActiveWindow(main);
    XEvent request{};
    // With SubstructureRedirectMask selected, the client message sent to the root reaches the
    // test. It waits up to 10 seconds for it.
    ASSERT_TRUE(display_.waitForEvent(ClientMessage, request, 10000));
    EXPECT_EQ(request.xclient.message_type, display_.atom("_NET_ACTIVE_WINDOW"));
    EXPECT_EQ(request.xclient.window, main);
    EXPECT_EQ(request.xclient.data.l[0], 1);  // from an application

    const Window other = display_.createWindow(false);
    setWindowProperty(display_.root(), "_NET_ACTIVE_WINDOW", XA_WINDOW, static_cast<long>(other));
    XSync(connection, False);
    // When the root names another application's window, activeWindow reports kNoWindow.
    EXPECT_EQ(platform::activeWindow(), kNoWindow);
}

TEST_F(X11WindowSystem, MainWindowIsShownThenHiddenWithTheApplication) {
    const WindowHandle main = platform::createMainWindow(plainLayout());
    ASSERT_NE(main, kNoWindow);
    EXPECT_FALSE(display_.viewable(main));
    platform::showMainWindow(main);
    EXPECT_TRUE(display_.viewable(main));

    platform::hideApplication();
    EXPECT_FALSE(display_.viewable(main));
    // hideApplication unmaps the window but does not destroy it.
    EXPECT_TRUE(display_.exists(main));
}

TEST_F(X11WindowSystem, HidingTheWindowThenTheApplicationLeavesBothHidden) {
    const WindowHandle main = platform::createMainWindow(plainLayout());
    platform::showMainWindow(main);
    platform::hideWindow(main);
    EXPECT_FALSE(display_.viewable(main));
    platform::hideApplication();
    EXPECT_FALSE(display_.viewable(main));
    // Only the application's main windows are shown through the window system.
    const Window other = display_.createWindow(false);
    // The window was not made by createMainWindow, so showMainWindow leaves it unmapped.
    platform::showMainWindow(other);
    EXPECT_FALSE(display_.viewable(other));
}

TEST_F(X11WindowSystem, AnEventWakesTheMessageQueueAndACloseRequestIsRefused) {
    const WindowHandle main = platform::createMainWindow(plainLayout());
    platform::showMainWindow(main);
    platform::Message message;
    // Draining first means the poll below waits only for the close request.
    while (platform::peekMessage(message)) {
    }

    // What a window manager sends when someone asks it to close the window.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = main;
    close.xclient.message_type = display_.atom("WM_PROTOCOLS");
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(display_.atom("WM_DELETE_WINDOW"));
    // An event mask of NoEventMask delivers the event to the client that created the window, here
    // the program's connection.
    XSendEvent(display_.connection(), main, False, NoEventMask, &close);
    XSync(display_.connection(), False);

    // The window system's descriptor must become readable once the X event arrives, so a caller
    // can poll on it.
    pollfd watched{platform::posix::windowSystem().eventDescriptor(), POLLIN, 0};
    ASSERT_EQ(::poll(&watched, 1, 10000), 1);
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.kind, platform::Message::Kind::Window);
    EXPECT_EQ(message.native, main);
    // Dispatching the close request posts nothing more and leaves the window mapped, so the close
    // is refused.
    platform::dispatchMessage(message);
    EXPECT_FALSE(platform::peekMessage(message));
    EXPECT_TRUE(display_.viewable(main));
}

// Without a display the program runs headless: no window is made or found.
TEST(X11WindowSystemStart, WithoutAUsableDisplayTheWindowSystemIsHeadless) {
    // Runs three cases: DISPLAY unset, DISPLAY empty, and a display name with no server of the
    // test behind it.
    for (const char* display : {static_cast<const char*>(nullptr), "", ":4093"}) {
        if (display == nullptr) {
            ::unsetenv("DISPLAY");
        } else {
            ::setenv("DISPLAY", display, 1);
        }
        platform::startWindowSystem();
        EXPECT_EQ(platform::createMainWindow(plainLayout()), kNoWindow)
            << (display ? display : "unset");
        EXPECT_EQ(platform::createProxyWindow(kNoWindow), kNoWindow);
        // Dropping the window system between cases makes each startWindowSystem begin afresh.
        platform::posix::installWindowSystem(nullptr);
    }
    ::unsetenv("DISPLAY");
}

}  // namespace
