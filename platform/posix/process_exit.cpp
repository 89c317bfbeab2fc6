// Ending the process on POSIX.

#include "platform/process_exit.h"

#include <unistd.h>

namespace platform {

void endProcessNow(int code) {
    ::_exit(code);
}

void endProcessOnCrash(void (*)(std::string_view)) {
    // The default action of SIGSEGV, SIGBUS, SIGILL and SIGFPE ends the process at once, and
    // the keeper reads the signal from its status. Nothing here catches them.
}

}  // namespace platform
