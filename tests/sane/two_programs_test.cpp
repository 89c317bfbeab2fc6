// Two programs in one process over one bridge file, as a manager that serves several
// applications loads it: the library is loaded once, so the second program's listing and its
// MSG_OPENDS reach the source the first holds open. The first keeps its device; the second is
// told the source serves another.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_sane.h"
#include "loaded_bridge.h"
#include "twain/twain_constants.h"
#include "twain/twain_records.h"

namespace {

using namespace twain;
using testing_support::FakeSane;
using testing_support::kSheetFeeder;
using testing_support::kSheetFeederName;
using testing_support::LoadedBridge;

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
