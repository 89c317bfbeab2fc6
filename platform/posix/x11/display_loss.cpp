#include "platform/posix/x11/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <string>

#include "platform/exit_codes.h"
#include "platform/process_hygiene.h"

namespace platform::posix::x11 {
namespace {

// Xlib cannot go on after an I/O error on the connection, so the handler does not return. The
// process ends at once: destructors would only talk to the dead connection again.
[[noreturn]] int endOnLostDisplay(Display* display) {
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    reportProblem("the connection to the X display \"" + std::string(name != nullptr ? name : "") +
                      "\" was lost; the desktop session has ended",
                  LinePriority::Notice);
    ::_exit(kExitDisplayLost);
}

}  // namespace

void installDisplayLossHandler() {
    XSetIOErrorHandler(endOnLostDisplay);
}

}  // namespace platform::posix::x11
