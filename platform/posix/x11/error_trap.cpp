#include "platform/posix/x11/error_trap.h"

namespace platform::posix::x11 {
namespace {

unsigned long errorCount = 0;

int countError(Display*, XErrorEvent*) {
    ++errorCount;
    return 0;
}

}  // namespace

void installErrorHandler() {
    XSetErrorHandler(countError);
}

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
    // Errors of earlier requests belong to nobody here.
    XSync(display_, False);
    errorsBefore_ = errorCount;
}

bool ErrorTrap::failed() {
    XSync(display_, False);
    return errorCount != errorsBefore_;
}

}  // namespace platform::posix::x11
