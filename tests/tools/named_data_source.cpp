// A data source library for the simulated manager's tests: its ProductName is its own file name
// without ".ds", and one whose name begins with "refuses" answers no identity.

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "twain/twain_constants.h"
#include "twain/twain_records.h"

namespace {

std::string ownName() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ownName), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::string name = info.dli_fname;
    name = name.substr(name.find_last_of('/') + 1);
    return name.substr(0, name.size() - 3);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) std::uint16_t DS_Entry(
    twain::TW_IDENTITY*, std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data) {
    using namespace twain;
    const std::string name = ownName();
    if (data == nullptr || dg != DG_CONTROL || dat != DAT_IDENTITY) {
        return TWRC_FAILURE;
    }
    auto& identity = *static_cast<TW_IDENTITY*>(data);
    if (msg == MSG_GET) {
        if (name.rfind("refuses", 0) == 0) {
            return TWRC_FAILURE;
        }
        const std::uint32_t id = identity.Id;
        identity = TW_IDENTITY{};
        identity.Id = id;
        std::memcpy(identity.ProductName, name.data(), std::min(name.size(), kStr32Size - 1));
        return TWRC_SUCCESS;
    }
    return msg == MSG_OPENDS || msg == MSG_CLOSEDS ? TWRC_SUCCESS : TWRC_FAILURE;
}
