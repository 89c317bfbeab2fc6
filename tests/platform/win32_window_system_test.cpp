// The Win32 window services against Wine's or Windows' real window manager.

#include <gtest/gtest.h>

#include <string>

#include "platform/message_queue.h"
#include "platform/win32/windows_api.h"
#include "platform/window_system.h"

namespace platform {
namespace {

using win32::fromHwnd;
using win32::toHwnd;

// Reads the class name through the ANSI call into a zeroed 64-byte buffer. If the call fails,
// nothing is written and the result is "". Longer names come back cut to 63 characters.
std::string classOf(WindowHandle window) {
    char name[64] = {};
    ::GetClassNameA(toHwnd(window), name, sizeof name);
    return name;
}

// Works like classOf, but for the title. Titles longer than 63 characters come back cut, which is
// enough for the short titles these tests use.
std::string titleOf(WindowHandle window) {
    char title[64] = {};
    ::GetWindowTextA(toHwnd(window), title, sizeof title);
    return title;
}

// A top-level or child window of the system's STATIC class, made by the test itself.
class TestWindow {
  public:
    // Creates the window at 0,0 with size 100 x 50 in the executable's own module. If creation
    // fails, window_ is null, so tests ASSERT on hwnd() before relying on it.
    explicit TestWindow(const char* title, DWORD style = WS_OVERLAPPED, HWND parent = nullptr)
        : window_(::CreateWindowExA(0, "STATIC", title, style, 0, 0, 100, 50, parent, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr)) {}
    // Destroying the window at scope end keeps a "Tesk" window from one test out of the title
    // searches of later tests. Locals are destroyed in reverse order, so a child declared after
    // its parent is destroyed first.
    ~TestWindow() { ::DestroyWindow(window_); }
    // Copying is deleted so that two objects never destroy the same window.
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND hwnd() const { return window_; }
    WindowHandle handle() const { return fromHwnd(window_); }

  private:
    HWND window_;
};

// Asks the platform for a proxy with no owner, then checks it through the raw Win32 calls rather
// than the platform's own getters, so the platform cannot agree with itself by mistake.
TEST(Win32ProxyWindow, IsAHiddenStaticPopupWithBorderAndSystemMenu) {
    const WindowHandle proxy = createProxyWindow(kNoWindow);
    ASSERT_NE(proxy, kNoWindow);
    EXPECT_TRUE(isWindow(proxy));
    EXPECT_STRCASEEQ(classOf(proxy).c_str(), "STATIC");
    EXPECT_EQ(titleOf(proxy), "Acquire Proxy");
    // The system may add styles of its own, such as WS_CLIPSIBLINGS.
    const auto style = static_cast<DWORD>(::GetWindowLongA(toHwnd(proxy), GWL_STYLE));
    // Every bit of the mask must be set; any further bits the system adds are allowed.
    EXPECT_EQ(style & 0x80880000U, 0x80880000U);
    EXPECT_EQ(style & static_cast<DWORD>(WS_VISIBLE | WS_CHILD), 0U);
    // A proxy made with kNoWindow must have no owner at all.
    EXPECT_EQ(::GetWindow(toHwnd(proxy), GW_OWNER), nullptr);
    EXPECT_EQ(::GetWindowLongPtrA(toHwnd(proxy), GWLP_HINSTANCE),
              reinterpret_cast<LONG_PTR>(::GetModuleHandleA(nullptr)));
    // Once destroyed, the handle must no longer name a window for isWindow either.
    destroyWindow(proxy);
    EXPECT_FALSE(isWindow(proxy));
}

TEST(Win32ProxyWindow, IsOwnedByTheOwnerGiven) {
    TestWindow owner("owner");
    const WindowHandle proxy = createProxyWindow(owner.handle());
    ASSERT_NE(proxy, kNoWindow);
    EXPECT_EQ(::GetWindow(toHwnd(proxy), GW_OWNER), owner.hwnd());
    destroyWindow(proxy);
}

TEST(Win32FindWindow, FindsAHiddenTopLevelWindowByItsWholeTitleLetterCaseAside) {
    TestWindow tesk("Tesk");
    ASSERT_NE(tesk.hwnd(), nullptr);
    // The window was made without WS_VISIBLE, so finding it shows that the search includes hidden
    // windows.
    ASSERT_FALSE(::IsWindowVisible(tesk.hwnd()));
    EXPECT_EQ(findTopLevelWindow("Tesk"), tesk.handle());
    EXPECT_EQ(findTopLevelWindow("TESK"), tesk.handle());
    // A prefix and a trailing space both fail to match, which shows the whole title is compared.
    EXPECT_EQ(findTopLevelWindow("Tes"), kNoWindow);
    EXPECT_EQ(findTopLevelWindow("Tesk "), kNoWindow);
}

TEST(Win32FindWindow, DoesNotFindAChildWindow) {
    TestWindow parent("parent");
    // The child carries the searched title but has a parent, so only a search limited to top-level
    // windows passes.
    TestWindow child("Tesk", WS_CHILD, parent.hwnd());
    ASSERT_NE(child.hwnd(), nullptr);
    EXPECT_EQ(findTopLevelWindow("Tesk"), kNoWindow);
}

TEST(Win32Windows, HidingAWindowMakesItInvisibleAndNoWindowIsIgnored) {
    TestWindow window("shown", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_TRUE(::IsWindowVisible(window.hwnd()));
    hideWindow(window.handle());
    EXPECT_FALSE(::IsWindowVisible(window.hwnd()));
    // Passing kNoWindow must be a harmless no-op; the test only requires that it returns.
    hideWindow(kNoWindow);
}

TEST(Win32Windows, TheActiveWindowIsTheOneSetActive) {
    TestWindow first("first", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    TestWindow second("second", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    setActiveWindow(first.handle());
    EXPECT_EQ(activeWindow(), first.handle());
    setActiveWindow(second.handle());
    EXPECT_EQ(activeWindow(), second.handle());
}

TEST(Win32MainWindow, HasTheLayoutsTitleAndClientSizeAndIsHiddenUntilShown) {
    WindowLayout layout;
    layout.title = "Lorvane - Quorvel";
    layout.clientWidth = 300;
    layout.clientHeight = 120;
    const WindowHandle window = createMainWindow(layout);
    ASSERT_NE(window, kNoWindow);
    EXPECT_EQ(titleOf(window), layout.title);
    // The client rectangle, not the outer window, must match the layout, so the frame has to be
    // added around the requested 300 x 120.
    RECT client{};
    ::GetClientRect(toHwnd(window), &client);
    EXPECT_EQ(client.right - client.left, 300);
    EXPECT_EQ(client.bottom - client.top, 120);
    EXPECT_FALSE(::IsWindowVisible(toHwnd(window)));

    showMainWindow(window);
    EXPECT_TRUE(::IsWindowVisible(toHwnd(window)));
    // Hiding and showing again must work. hideApplication must then leave the main window itself
    // visible.
    hideWindow(window);
    showMainWindow(window);
    hideApplication();
    EXPECT_TRUE(::IsWindowVisible(toHwnd(window))) << "the taskbar entry is another window's";

    // Closing the main window ends the application.
    destroyWindow(window);
    // Drains the queue and notes whether any message was a Quit, since destroying the main window
    // must post one.
    Message message;
    bool quit = false;
    while (peekMessage(message)) {
        quit = quit || message.kind == Message::Kind::Quit;
    }
    EXPECT_TRUE(quit);
}

// A window procedure that records the messages it is sent.
UINT lastMessage = 0;
// Records only messages from WM_USER upward, so the system messages sent during creation cannot
// overwrite lastMessage. Every other message goes to DefWindowProcA.
LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER) {
        lastMessage = message;
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

TEST(Win32MessageQueue, APostedWindowMessageIsTakenAsAWindowMessageAndReachesItsProcedure) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = recordingProcedure;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "QuorvelRecordingWindow";
    // The class is unregistered at the end of the test, so a repeat in the same process can
    // register it again.
    ASSERT_NE(::RegisterClassA(&windowClass), 0);
    const HWND window =
        ::CreateWindowExA(0, "QuorvelRecordingWindow", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                          nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);

    ::PostMessageA(window, WM_USER + 5, 0, 0);
    Message message;
    Message::Kind kindOfPosted = Message::Kind::Other;
    // Stops as soon as the procedure has seen the posted message, or when the queue runs empty.
    // dispatchMessage is what hands each message on to recordingProcedure.
    while (lastMessage != WM_USER + 5 && peekMessage(message)) {
        dispatchMessage(message);
        // Checking right after the dispatch ties the recorded kind to the message that delivered
        // WM_USER + 5.
        if (lastMessage == WM_USER + 5) {
            kindOfPosted = message.kind;
        }
    }
    EXPECT_EQ(lastMessage, WM_USER + 5U);
    EXPECT_EQ(kindOfPosted, Message::Kind::Window);

    ::DestroyWindow(window);
    ::UnregisterClassA("QuorvelRecordingWindow", ::GetModuleHandleA(nullptr));
}

}  // namespace
}  // namespace platform
