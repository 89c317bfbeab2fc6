// The bridge's one exported function, called by the data source manager that loaded this
// library. Each loaded library is one source, which learns its device from the library's own
// file name; everything it holds goes when the manager unloads the library.

#include <dlfcn.h>
#include <sane/sane.h>

#include <cstdint>
#include <memory>

#include "sane/sane_data_source.h"
#include "source/data_source.h"
#include "twain/twain_constants.h"
#include "twain/twain_records.h"

namespace {

// The device and the source layer's dispatch over it, made at the first call.
struct BridgeSource {
    explicit BridgeSource(std::string filePath) : device(std::move(filePath)) {}
    quorvel_sane::SaneDataSource device;
    twain_source::DataSource dispatch{device};
};

std::unique_ptr<BridgeSource> theSource;

std::string ownFilePath() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ownFilePath), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return info.dli_fname;
}

// libsane keeps its configuration folder in memory it never frees, so unloading it with this
// library would lose that memory at every load, which is every tick of a watcher whose manager
// loads its sources anew at each opening. Once loaded, it stays: the next load finds it, and its
// memory, again. What libsane keeps between sane_exit and sane_init is only that folder's name.
//
// It also joins the process's global scope: the manager's local load of this library brought it
// in locally, and the backends libsane loads then each keep USB handling of their own (an
// eventfd and a timerfd per backend, and a thread) that sane_exit never ends, some 74
// descriptors per device scan over SANE's stock configuration. Global, as a program linked with
// libsane has it, the backends share libsane's and nothing stays open.
void keepSaneLoaded() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&sane_init), &info) == 0 || info.dli_fname == nullptr) {
        return;
    }
    if (void* sane =
            ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE | RTLD_GLOBAL)) {
        ::dlclose(sane);
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) std::uint16_t DS_Entry(twain::TW_IDENTITY* origin,
                                                                         std::uint32_t dg,
                                                                         std::uint16_t dat,
                                                                         std::uint16_t msg,
                                                                         void* data) {
    // The application calling is of no concern to a source that serves one at a time.
    (void)origin;
    try {
        if (!theSource) {
            keepSaneLoaded();
            theSource = std::make_unique<BridgeSource>(ownFilePath());
        }
    } catch (...) {
        return twain::TWRC_FAILURE;
    }
    return theSource->dispatch.call(dg, dat, msg, data);
}
