// Two programs in one process over one bridge file, as a manager that serves several
// applications loads it: the library is loaded once, so the second program's listing and its
// MSG_OPENDS reach the source the first holds open. The first keeps its device; the second is
// told the source serves another.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_sane.h"
#include "twain/twain_constants.h"
#include "twain/twain_records.h"

namespace {

using namespace twain;
using testing_support::FakeSane;
using testing_support::kSheetFeeder;
using testing_support::kSheetFeederName;

using DsEntry = std::uint16_t (*)(TW_IDENTITY*, std::uint32_t, std::uint16_t, std::uint16_t, void*);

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
    std::uint16_t identity(TW_IDENTITY& program, std::uint16_t msg, TW_IDENTITY& source) {
        return entry_(&program, DG_CONTROL, DAT_IDENTITY, msg, &source);
    }
    std::uint16_t conditionCode(TW_IDENTITY& program) {
        TW_STATUS status{};
        entry_(&program, DG_CONTROL, DAT_STATUS, MSG_GET, &status);
        return status.ConditionCode;
    }
    // CAP_FEEDERLOADED's item, or -1 when the read fails.
    int feederLoaded(TW_IDENTITY& program) {
        TW_CAPABILITY request{CAP_FEEDERLOADED, TWON_DONTCARE16, nullptr};
        if (entry_(&program, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &request) != TWRC_SUCCESS) {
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

TW_IDENTITY program(std::uint32_t id) {
    TW_IDENTITY identity{};
    identity.Id = id;
    return identity;
}

TEST(TwoPrograms, TheSecondListsAndIsRefusedWhileTheFirstKeepsItsDevice) {
    FakeSane sane;
    sane.setDevices({kSheetFeeder});
    sane.setPaper("dev0", true);
    LoadedBridge bridge((sane.bridgeFolder() / "quorvel-sane.ds").string());
    ASSERT_TRUE(bridge.loaded());
    TW_IDENTITY first = program(1);
    TW_IDENTITY second = program(2);

    TW_IDENTITY opened{};
    ASSERT_EQ(bridge.identity(first, MSG_OPENDS, opened), TWRC_SUCCESS);
    ASSERT_EQ(bridge.feederLoaded(first), 1);

    TW_IDENTITY listed{};
    ASSERT_EQ(bridge.identity(second, MSG_GET, listed), TWRC_SUCCESS);
    EXPECT_EQ(std::string(listed.ProductName), kSheetFeederName);
    EXPECT_EQ(bridge.identity(second, MSG_OPENDS, listed), TWRC_FAILURE);
    EXPECT_EQ(bridge.conditionCode(second), TWCC_MAXCONNECTIONS);

    EXPECT_EQ(bridge.feederLoaded(first), 1) << "the first program's device is still open";
    EXPECT_EQ(bridge.identity(first, MSG_CLOSEDS, opened), TWRC_SUCCESS);
    // One device scan at MSG_OPENDS, then SANE held from the open to the close: the second
    // program's listing ends nothing.
    EXPECT_EQ(sane.calls(),
              (std::vector<std::string>{"init", "get_devices", "open dev0", "close dev0", "exit",
                                        "init", "open dev0", "read page-loaded of dev0",
                                        "read page-loaded of dev0", "close dev0", "exit"}));
}

}  // namespace
