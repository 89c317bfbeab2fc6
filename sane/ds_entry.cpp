// The bridge's one exported function, called by the data source manager that loaded this
// library. Each loaded library is one source, which learns its device from the library's own
// file name; everything it holds goes when the manager unloads the library.

#include <dlfcn.h>

#include <cstdint>
#include <memory>

#include "sane/sane_data_source.h"
#include "twain/twain_constants.h"
#include "twain/twain_records.h"

namespace {

std::unique_ptr<quorvel_sane::SaneDataSource> theSource;

std::string ownFilePath() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ownFilePath), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return info.dli_fname;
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
            theSource = std::make_unique<quorvel_sane::SaneDataSource>(ownFilePath());
        }
    } catch (...) {
        return twain::TWRC_FAILURE;
    }
    return theSource->call(dg, dat, msg, data);
}
