// The baseline for the watcher's memory: the smallest process that loads the manager library
// named by QUORVEL_TWAIN_DSM, opens and closes the manager once, and then waits. It links none of
// the watcher's libraries, so that what the watcher holds beyond it is the watcher's own.

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "twain/twain_constants.h"
#include "twain/twain_records.h"

int main() {
    const char* path = std::getenv("QUORVEL_TWAIN_DSM");
    void* library = path != nullptr ? ::dlopen(path, RTLD_NOW) : nullptr;
    void* symbol = library != nullptr ? ::dlsym(library, "DSM_Entry") : nullptr;
    if (symbol == nullptr) {
        std::fputs("manager_host: set QUORVEL_TWAIN_DSM to a manager library\n", stderr);
        return 1;
    }
    auto entry = reinterpret_cast<twain::DSMENTRYPROC>(symbol);
    twain::TW_IDENTITY origin{};
    void* parent = nullptr;
    entry(&origin, nullptr, twain::DG_CONTROL, twain::DAT_PARENT, twain::MSG_OPENDSM, &parent);
    entry(&origin, nullptr, twain::DG_CONTROL, twain::DAT_PARENT, twain::MSG_CLOSEDSM, &parent);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}
