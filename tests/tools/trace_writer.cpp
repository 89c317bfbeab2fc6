// A second process for the trace tests: loads the simulated manager named by QUORVEL_TWAIN_DSM
// and makes `count` identity calls between MSG_OPENDSM and MSG_CLOSEDSM, each leaving a line in
// the trace file that the test process writes to at the same time.

#include <cstdlib>
#include <string>

#include "platform/dynamic_library.h"
#include "twain/twain_constants.h"
#include "twain/twain_records.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const int count = std::atoi(argv[1]);
    platform::LibraryHandle library = platform::loadLibraryQuietly(platform::twainManagerPath());
    auto entry = reinterpret_cast<twain::DSMENTRYPROC>(platform::findSymbol(library, "DSM_Entry"));
    if (entry == nullptr) {
        return 3;
    }
    twain::TW_IDENTITY application{};
    void* parent = nullptr;
    int failures = 0;
    failures += entry(&application, nullptr, twain::DG_CONTROL, twain::DAT_PARENT,
                      twain::MSG_OPENDSM, &parent) != twain::TWRC_SUCCESS;
    for (int call = 0; call < count; ++call) {
        twain::TW_IDENTITY identity{};
        failures += entry(&application, nullptr, twain::DG_CONTROL, twain::DAT_IDENTITY,
                          twain::MSG_GETFIRST, &identity) != twain::TWRC_SUCCESS;
    }
    failures += entry(&application, nullptr, twain::DG_CONTROL, twain::DAT_PARENT,
                      twain::MSG_CLOSEDSM, &parent) != twain::TWRC_SUCCESS;
    platform::freeLibrary(library);
    return failures == 0 ? 0 : 1;
}
