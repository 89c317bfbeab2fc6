#pragma once
// An X server of the test's own: Xvfb on a display number it picks itself, with DISPLAY set to
// it, and a connection of the test to look at what the program under test shows.

// GoogleTest first: Xlib's macros (None, Bool, Status) would break its declarations.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "startup_window_pixels.h"

namespace testing_support {

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // rows from the top

    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // As a binary PPM file, for a person to look at.
    void save(const std::string& path) const;
};

class X11TestDisplay {
  public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 1024;

    // Starts the server and sets DISPLAY; a test fails when Xvfb cannot be started.
    X11TestDisplay();
    ~X11TestDisplay();
    X11TestDisplay(const X11TestDisplay&) = delete;
    X11TestDisplay& operator=(const X11TestDisplay&) = delete;

    bool running() const { return connection_ != nullptr; }
    // Ends the server at once, as a desktop session that ends does, after closing the test's
    // own connection.
    void killServer();
    const std::string& name() const { return name_; }
    Display* connection() const { return connection_; }
    Window root() const { return XDefaultRootWindow(connection_); }
    Atom atom(const char* name) const { return XInternAtom(connection_, name, False); }

    // A top-level window of another application, unmapped unless `shown`.
    Window createWindow(bool shown);
    // Titles as an application sets them: WM_NAME as Latin-1, _NET_WM_NAME as UTF-8.
    void setWmName(Window window, const std::string& latin1);
    void setNetWmName(Window window, const std::string& utf8);

    bool viewable(Window window) const;
    bool exists(Window window) const;
    Window parentOf(Window window) const;
    // The window's position on the root and its size.
    XWindowAttributes placement(Window window) const;
    Screenshot capture(int x, int y, int width, int height) const;

    // Takes events of the test's connection until one of `type` comes; false after `limitMs`.
    bool waitForEvent(int type, XEvent& event, int limitMs) const;

    // The 32-bit values of a property, as Xlib hands them over.
    std::vector<unsigned long> cardinals(Window window, const char* property) const;
    std::string text(Window window, const char* property) const;

  private:
    pid_t server_ = -1;
    std::string name_;
    Display* connection_ = nullptr;
};

}  // namespace testing_support
