/*
 * Starts a private Xvfb as a child process, learns its display number through a pipe, points
 * DISPLAY at it and opens the test's own Xlib connection. The destructor closes the connection,
 * stops the server, reaps it and clears DISPLAY. The other methods query or change windows over
 * that connection; those that change something call XSync, so the server has the change before the
 * program under test looks. capture turns root pixels into RGB through the default visual's masks,
 * and Screenshot::save writes them as PPM. Most methods use connection_ unchecked, so tests first
 * assert running().
 */
#include "x11_test_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/posix/x11/error_trap.h"

// Handed to posix_spawnp so that Xvfb inherits the test process's environment.
extern char** environ;

// The sanitizer build's leak check, for this test process: fontconfig's own leaks are not the
// program's. Programs the test starts get the same through LSAN_OPTIONS.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace testing_support {
namespace {

// Xvfb writes the display number it chose, then a newline, to this descriptor.
constexpr int kDisplayDescriptor = 3;

// Reads one byte at a time so that nothing past the newline is consumed. It stops at the newline,
// at end of file or on a read error, and returns what came before; a server that closes the pipe
// without writing yields "".
std::string readLine(int descriptor) {
    std::string line;
    char c = 0;
    while (::read(descriptor, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

// Scales a colour field to 0..255. The shift is the number of trailing zero bits of the mask, and
// `maximum` is the field's largest value. For example, mask 0xFF0000 and pixel 0x123456 give shift
// 16 and maximum 255, so the result is 0x12. For a 5-bit field the value 31 becomes 255.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    const int shift = std::countr_zero(mask);
    const unsigned long maximum = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / maximum);
}

}  // namespace

X11TestDisplay::X11TestDisplay() {
    int pipeEnds[2] = {-1, -1};
    if (::pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "cannot make a pipe for Xvfb";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, descriptor 3 becomes the pipe's write end. That is where -displayfd makes Xvfb
    // report the display number it picked.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], kDisplayDescriptor);
    // Sending the server's standard output and error to /dev/null keeps them out of the test
    // output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // For example, "1280x1024x24": width, height and colour depth.
    const std::string screen =
        std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    std::vector<std::string> arguments = {
        "Xvfb",      "-displayfd", std::to_string(kDisplayDescriptor),
        "-screen",   "0",          screen,
        "-nolisten", "tcp",        "-noreset"};
    // posix_spawnp takes a null-terminated array of mutable char pointers. These point into
    // `arguments`, which outlives the call.
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // Xvfb is looked up on PATH. On success server_ holds its pid, which the destructor and
    // killServer use to stop it.
    const int spawned = posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // No read is attempted when the spawn failed.
    const std::string number = spawned == 0 ? readLine(pipeEnds[0]) : "";
    ::close(pipeEnds[0]);
    // An empty number covers both a failed spawn and a server that closed the pipe silently. In
    // the second case server_ is set, so the destructor still stops it.
    if (number.empty()) {
        ADD_FAILURE() << "Xvfb did not start; the X11 tests need the xvfb package";
        return;
    }
    name_ = ":" + number;
    // Errors of requests on windows that are gone are expected here, as in the window system.
    platform::posix::x11::installErrorHandler();
    ::setenv("DISPLAY", name_.c_str(), 1);
    ::setenv("LSAN_OPTIONS", "suppressions=" QUORVEL_LSAN_SUPPRESSIONS, 1);
    connection_ = XOpenDisplay(name_.c_str());
    if (connection_ == nullptr) {
        ADD_FAILURE() << "cannot connect to Xvfb on " << name_;
    }
}

// SIGTERM asks the server to end, and waitpid reaps it so no zombie is left. server_ is still -1
// if the spawn never happened or killServer already ran.
X11TestDisplay::~X11TestDisplay() {
    if (connection_ != nullptr) {
        XCloseDisplay(connection_);
    }
    if (server_ > 0) {
        ::kill(server_, SIGTERM);
        ::waitpid(server_, nullptr, 0);
    }
    ::unsetenv("DISPLAY");
}

// Resets both members, so the destructor afterwards only unsets DISPLAY. Unlike the destructor, it
// uses SIGKILL, which ends the server without a chance to clean up.
void X11TestDisplay::killServer() {
    if (connection_ != nullptr) {
        XCloseDisplay(connection_);
        connection_ = nullptr;
    }
    if (server_ > 0) {
        ::kill(server_, SIGKILL);
        ::waitpid(server_, nullptr, 0);
        server_ = -1;
    }
}

// Makes a 50 x 40 window at 10,10 on the root with no border. The XSync ensures it exists on the
// server before the program's own connection searches.
Window X11TestDisplay::createWindow(bool shown) {
    const Window window = XCreateSimpleWindow(connection_, root(), 10, 10, 50, 40, 0, 0, 0);
    if (shown) {
        XMapWindow(connection_, window);
    }
    XSync(connection_, False);
    return window;
}

// Replaces WM_NAME with the raw bytes as 8-bit STRING data; the length is the byte count.
void X11TestDisplay::setWmName(Window window, const std::string& latin1) {
    XChangeProperty(connection_, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()),
                    static_cast<int>(latin1.size()));
    XSync(connection_, False);
}

void X11TestDisplay::setNetWmName(Window window, const std::string& utf8) {
    XChangeProperty(connection_, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
    XSync(connection_, False);
}

// A window is viewable only when it and all its ancestors are mapped. A failed attribute query
// counts as not viewable.
bool X11TestDisplay::viewable(Window window) const {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(connection_, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// XQueryTree succeeds only for a window the server knows. The children list it allocates is freed
// either way.
bool X11TestDisplay::exists(Window window) const {
    Window rootOf = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    const bool found = XQueryTree(connection_, window, &rootOf, &parent, &children, &count) != 0;
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// If the query fails, `parent` stays None.
Window X11TestDisplay::parentOf(Window window) const {
    Window rootOf = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(connection_, window, &rootOf, &parent, &children, &count);
    if (children != nullptr) {
        XFree(children);
    }
    return parent;
}

// The attributes give x and y relative to the parent. XTranslateCoordinates overwrites them with
// the window's origin on the root.
XWindowAttributes X11TestDisplay::placement(Window window) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(connection_, window, &attributes);
    Window child = None;
    XTranslateCoordinates(connection_, window, root(), 0, 0, &attributes.x, &attributes.y, &child);
    return attributes;
}

// If XGetImage fails, the shot keeps its width and height but has no pixels.
Screenshot X11TestDisplay::capture(int x, int y, int width, int height) const {
    Screenshot shot{width, height, {}};
    XImage* image = XGetImage(connection_, root(), x, y, static_cast<unsigned int>(width),
                              static_cast<unsigned int>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return shot;
    }
    // The pixels are decoded with the default visual's masks, the visual the root window uses.
    const Visual* visual = XDefaultVisual(connection_, XDefaultScreen(connection_));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            shot.pixels.push_back(Rgb{channel(pixel, visual->red_mask),
                                      channel(pixel, visual->green_mask),
                                      channel(pixel, visual->blue_mask)});
        }
    }
    XDestroyImage(image);
    return shot;
}

// XCheckTypedEvent never blocks and leaves events of other types queued. Between checks, poll
// waits at most 20 ms for data on the connection, so the deadline is overshot by about that much
// at most.
bool X11TestDisplay::waitForEvent(int type, XEvent& event, int limitMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (XCheckTypedEvent(connection_, type, &event)) {
            return true;
        }
        pollfd readable{XConnectionNumber(connection_), POLLIN, 0};
        ::poll(&readable, 1, 20);
    }
    return false;
}

std::vector<unsigned long> X11TestDisplay::cardinals(Window window, const char* property) const {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // Asks for up to 1<<20 32-bit units. Xlib hands format-32 data over as an array of longs, so
    // copying items x sizeof(unsigned long) copies exactly the items. Any other format gives an
    // empty vector.
    if (XGetWindowProperty(connection_, window, atom(property), 0, 1L << 20, False, AnyPropertyType,
                           &type, &format, &items, &after, &data) == Success &&
        format == 32) {
        values.resize(items);
        std::memcpy(values.data(), data, items * sizeof(unsigned long));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

std::string X11TestDisplay::text(Window window, const char* property) const {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string value;
    // Only 8-bit data is taken, with `items` counting bytes. A missing property or another format
    // gives "".
    if (XGetWindowProperty(connection_, window, atom(property), 0, 1L << 20, False, AnyPropertyType,
                           &type, &format, &items, &after, &data) == Success &&
        format == 8) {
        value.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return value;
}

// Writes the header "P6\n<width> <height>\n255\n", then three bytes per pixel in the order the
// pixels are stored.
void Screenshot::save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (const Rgb& pixel : pixels) {
        out.put(static_cast<char>(pixel.red));
        out.put(static_cast<char>(pixel.green));
        out.put(static_cast<char>(pixel.blue));
    }
}

}  // namespace testing_support
