// What a program that discovers before it reads learns of the bridge: the capabilities it
// supports (CAP_SUPPORTEDCAPS), what each takes (MSG_QUERYSUPPORT), and whether the device is
// on-line, also when it is unplugged while the source is open.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fake_sane.h"
#include "loaded_bridge.h"
#include "twain/twain_constants.h"

namespace {

using namespace twain;
using testing_support::FakeSane;
using testing_support::kSheetFeeder;
using testing_support::LoadedBridge;

// The items of CAP_SUPPORTEDCAPS's array; empty when the read fails or answers another kind.
std::vector<std::uint16_t> supportedCaps(LoadedBridge& bridge, TW_IDENTITY& program) {
    TW_CAPABILITY request{CAP_SUPPORTEDCAPS, TWON_DONTCARE16, nullptr};
    std::vector<std::uint16_t> caps;
    if (bridge.call(program, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &request) != TWRC_SUCCESS) {
        return caps;
    }
    // The array container is read at fixed byte offsets: the item type at 0 (only its low byte is
    // checked), the 32-bit item count at 2, and the 16-bit items from 6 on.
    const auto* bytes = static_cast<const std::uint8_t*>(request.hContainer);
    if (request.ConType == TWON_ARRAY && bytes[0] == TWTY_UINT16) {
        std::uint32_t count = 0;
        // memcpy reads the count at offset 2 without an unaligned 32-bit load.
        std::memcpy(&count, bytes + 2, sizeof count);
        for (std::uint32_t index = 0; index < count; ++index) {
            // Item i sits at 6 + 2i, low byte first: bytes 0x01 and 0x10 at offsets 6 and 7 give
            // item 0 as 0x1001.
            caps.push_back(
                static_cast<std::uint16_t>(bytes[6 + 2 * index] | bytes[7 + 2 * index] << 8));
        }
    }
    std::free(request.hContainer);
    return caps;
}

// MSG_QUERYSUPPORT's TWQC_ flags; -1 when it fails.
long querySupport(LoadedBridge& bridge, TW_IDENTITY& program, std::uint16_t cap) {
    // The one-value container holds a type at offset 0 and its 32-bit item at offset 2, which
    // carries the TWQC_ flags; -1 is returned only when the call fails.
    TW_CAPABILITY request{cap, TWON_DONTCARE16, nullptr};
    if (bridge.call(program, DG_CONTROL, DAT_CAPABILITY, MSG_QUERYSUPPORT, &request) !=
        TWRC_SUCCESS) {
        return -1;
    }
    std::int32_t flags = 0;
    std::memcpy(&flags, static_cast<const std::uint8_t*>(request.hContainer) + 2, sizeof flags);
    std::free(request.hContainer);
    return flags;
}

class Discovery : public ::testing::Test {
  protected:
    // Members initialise in declaration order, so sane_ sets SANE_CONFIG_DIR, QUORVEL_FAKE_SANE
    // and the library path before bridge_ opens the copy under sane_'s folder. The devices and
    // paper files are written here, before SetUp's first call.
    Discovery() {
        sane_.setDevices({kSheetFeeder});
        sane_.setPaper("dev0", true);
    }
    void SetUp() override {
        ASSERT_TRUE(bridge_.loaded());
        // MSG_GET fills source_ with the identity the bridge presents, and MSG_OPENDS then opens
        // that same identity; program_ stays zeroed throughout.
        ASSERT_EQ(bridge_.identity(program_, MSG_GET, source_), TWRC_SUCCESS);
        ASSERT_EQ(bridge_.identity(program_, MSG_OPENDS, source_), TWRC_SUCCESS);
    }
    void TearDown() override {
        // TearDown closes the source even when the test body failed.
        EXPECT_EQ(bridge_.identity(program_, MSG_CLOSEDS, source_), TWRC_SUCCESS);
    }

    FakeSane sane_;
    LoadedBridge bridge_{(sane_.bridgeFolder() / "quorvel-sane.ds").string()};
    TW_IDENTITY program_{};
    TW_IDENTITY source_{};
};

TEST_F(Discovery, SupportedCapsListsTheSensorAndItself) {
    const auto caps = supportedCaps(bridge_, program_);
    for (const std::uint16_t cap : {CAP_SUPPORTEDCAPS, CAP_FEEDERLOADED, CAP_PAPERDETECTABLE,
                                    CAP_DEVICEONLINE, CAP_FEEDERENABLED}) {
        // Only presence is checked, not order or the absence of other capabilities.
        EXPECT_NE(std::find(caps.begin(), caps.end(), cap), caps.end()) << cap;
    }
}

TEST_F(Discovery, QuerySupportSaysWhatEachCapabilityTakes) {
    const long readable = TWQC_GET | TWQC_GETCURRENT | TWQC_GETDEFAULT;
    EXPECT_EQ(querySupport(bridge_, program_, CAP_FEEDERLOADED), readable);
    EXPECT_EQ(querySupport(bridge_, program_, CAP_SUPPORTEDCAPS), readable);
    EXPECT_EQ(querySupport(bridge_, program_, CAP_FEEDERENABLED), readable | TWQC_SET | TWQC_RESET);
    EXPECT_EQ(querySupport(bridge_, program_, CAP_DUPLEX), -1);
    // Read right after the failing query, so it reports that failure and not an earlier call's.
    EXPECT_EQ(bridge_.conditionCode(program_), TWCC_CAPUNSUPPORTED);
}

TEST_F(Discovery, ADeviceUnpluggedWhileOpenGoesOffline) {
    EXPECT_EQ(bridge_.oneValueItem(program_, CAP_DEVICEONLINE), 1);
    // The fake backend rereads its devices file at every call, so emptying it unplugs dev0 while
    // the source stays open. Restoring the line brings the device back on-line without reopening.
    sane_.setDevices({});
    EXPECT_EQ(bridge_.oneValueItem(program_, CAP_DEVICEONLINE), 0);
    sane_.setDevices({kSheetFeeder});
    EXPECT_EQ(bridge_.oneValueItem(program_, CAP_DEVICEONLINE), 1);
}

}  // namespace
