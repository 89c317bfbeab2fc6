// The default file opened by the identity it was listed under, after the manager unloaded it in
// between (as the Working Group's manager does): the device it presented, or off-line; never
// another device in its place.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fake_sane.h"
#include "loaded_bridge.h"
#include "twain/twain_constants.h"

namespace {

using namespace twain;
using testing_support::FakeSane;
using testing_support::kSheetFeeder;
using testing_support::LoadedBridge;

// One run: devicesWhenListed is the devices file while the identity is read, devicesWhenOpened the
// file at the later open, and online what CAP_DEVICEONLINE must then report.
struct ListedCase {
    const char* what;
    std::vector<std::string> devicesWhenListed;
    std::vector<std::string> devicesWhenOpened;
    bool online;
};

const ListedCase kCases[] = {
    {"the listed device is there",
     {kSheetFeeder},
     {kSheetFeeder, "dev1|Acme|Flatbed 1|none"},
     true},
    {"the listed device was unplugged, another is there",
     {kSheetFeeder},
     {"dev1|Acme|Flatbed 1|none"},
     false},
    {"listed without a device, one came since", {}, {kSheetFeeder}, false},
};

TEST(ListedDevice, TheDefaultFileOpensTheDeviceItPresentedOrOpensOffline) {
    for (const ListedCase& c : kCases) {
        SCOPED_TRACE(c.what);
        FakeSane sane;
        sane.setDevices(c.devicesWhenListed);
        // The paper file for dev0 exists in every case, so when dev0 is found on-line its feeder
        // reads 1.
        sane.setPaper("dev0", true);
        const std::string path = (sane.bridgeFolder() / "quorvel-sane.ds").string();
        TW_IDENTITY program{};
        TW_IDENTITY listed{};
        {
            // This LoadedBridge is destroyed at the end of the inner block, calling dlclose before
            // the devices change, so the open below goes through a fresh load with only the listed
            // identity to go by.
            LoadedBridge bridge(path);
            ASSERT_TRUE(bridge.loaded());
            ASSERT_EQ(bridge.identity(program, MSG_GET, listed), TWRC_SUCCESS);
        }
        sane.setDevices(c.devicesWhenOpened);
        LoadedBridge bridge(path);
        ASSERT_EQ(bridge.identity(program, MSG_OPENDS, listed), TWRC_SUCCESS);
        EXPECT_EQ(bridge.oneValueItem(program, CAP_DEVICEONLINE), c.online ? 1 : 0);
        if (c.online) {
            EXPECT_EQ(bridge.feederLoaded(program), 1);
        } else {
            // Off-line, the open still succeeds; the feeder read fails (-1) with
            // TWCC_CHECKDEVICEONLINE, even in the case where another device has appeared since the
            // listing.
            EXPECT_EQ(bridge.feederLoaded(program), -1);
            EXPECT_EQ(bridge.conditionCode(program), TWCC_CHECKDEVICEONLINE);
        }
        EXPECT_EQ(bridge.identity(program, MSG_CLOSEDS, listed), TWRC_SUCCESS);
    }
}

}  // namespace
