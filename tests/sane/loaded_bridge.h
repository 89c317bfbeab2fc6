#pragma once
// The SANE bridge loaded as a data source manager loads it, through the real dynamic loader, and
// its DS_Entry called on behalf of one program. Destroying it unloads the library, as a manager
// that loads its sources anew at each opening does.

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "twain/twain_constants.h"
#include "twain/twain_records.h"

namespace testing_support {

using DsEntry = std::uint16_t (*)(twain::TW_IDENTITY*, std::uint32_t, std::uint16_t, std::uint16_t,
                                  void*);

// The bridge loaded as a manager loads it, and its entry called on behalf of one program.
class LoadedBridge {
  public:
    explicit LoadedBridge(const std::string& path)
        : library_(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)),
          entry_(library_ != nullptr ? reinterpret_cast<DsEntry>(::dlsym(library_, "DS_Entry"))
                                     : nullptr) {}
    ~LoadedBridge() {
        if (library_ != nullptr) {
            ::dlclose(library_);
        }
    }
    LoadedBridge(const LoadedBridge&) = delete;
    LoadedBridge& operator=(const LoadedBridge&) = delete;

    bool loaded() const { return entry_ != nullptr; }
    std::uint16_t call(twain::TW_IDENTITY& program, std::uint32_t dg, std::uint16_t dat,
                       std::uint16_t msg, void* data) {
        return entry_(&program, dg, dat, msg, data);
    }
    std::uint16_t identity(twain::TW_IDENTITY& program, std::uint16_t msg,
                           twain::TW_IDENTITY& source) {
        return entry_(&program, twain::DG_CONTROL, twain::DAT_IDENTITY, msg, &source);
    }
    std::uint16_t conditionCode(twain::TW_IDENTITY& program) {
        twain::TW_STATUS status{};
        entry_(&program, twain::DG_CONTROL, twain::DAT_STATUS, twain::MSG_GET, &status);
        return status.ConditionCode;
    }
    // CAP_FEEDERLOADED's item, or -1 when the read fails.
    int feederLoaded(twain::TW_IDENTITY& program) {
        return oneValueItem(program, twain::CAP_FEEDERLOADED);
    }
    // The low byte of a capability's one-value item, or -1 when the read fails.
    int oneValueItem(twain::TW_IDENTITY& program, std::uint16_t cap) {
        twain::TW_CAPABILITY request{cap, twain::TWON_DONTCARE16, nullptr};
        if (entry_(&program, twain::DG_CONTROL, twain::DAT_CAPABILITY, twain::MSG_GET, &request) !=
            twain::TWRC_SUCCESS) {
            return -1;
        }
        const int item = static_cast<const std::uint8_t*>(request.hContainer)[2];
        std::free(request.hContainer);
        return item;
    }

  private:
    void* library_;
    DsEntry entry_;
};

}  // namespace testing_support
