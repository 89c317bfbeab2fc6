#pragma once
// X errors arrive after the request that caused them. Xlib's own handler ends the process; the
// window system instead records them, and a trap tells whether requests made within its life
// failed (a window that no longer exists, a focus on a hidden window).

#include <X11/Xlib.h>

namespace platform::posix::x11 {

// Replaces Xlib's handler, which ends the process, by one that only counts errors.
void installErrorHandler();

class ErrorTrap {
  public:
    explicit ErrorTrap(Display* display);
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits until the server has handled every request made so far; true when one of those
    // made since the trap was set failed.
    bool failed();

  private:
    Display* display_;
    unsigned long errorsBefore_;
};

}  // namespace platform::posix::x11
