// The default file makes one device scan at most while it is loaded, which takes seconds over
// SANE's stock configuration: listings and opens after the first reuse what it found, and an open
// by the identity listed before the manager loaded it anew makes none.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fake_sane.h"
#include "loaded_bridge.h"
#include "twain/twain_constants.h"

namespace {

using namespace twain;
using testing_support::FakeSane;
using testing_support::kSheetFeeder;
using testing_support::LoadedBridge;

long scans(const FakeSane& sane) {
    const auto calls = sane.calls();
    return std::count(calls.begin(), calls.end(), "get_devices");
}

class ScanCount : public ::testing::Test {
  protected:
    ScanCount() { sane_.setDevices({kSheetFeeder}); }
    std::string path() const { return (sane_.bridgeFolder() / "quorvel-sane.ds").string(); }

    FakeSane sane_;
    TW_IDENTITY program_{};
    TW_IDENTITY source_{};
};

TEST_F(ScanCount, OneLoadScansOnceForAllItsListingsAndOpens) {
    LoadedBridge bridge(path());
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(bridge.identity(program_, MSG_GET, source_), TWRC_SUCCESS);
        ASSERT_EQ(bridge.identity(program_, MSG_GET, source_), TWRC_SUCCESS);
        ASSERT_EQ(bridge.identity(program_, MSG_OPENDS, source_), TWRC_SUCCESS);
        ASSERT_EQ(bridge.identity(program_, MSG_CLOSEDS, source_), TWRC_SUCCESS);
    }
    EXPECT_EQ(scans(sane_), 1);
}

TEST_F(ScanCount, AnOpenByTheListedIdentityAfterAReloadScansNot) {
    {
        LoadedBridge listing(path());
        ASSERT_EQ(listing.identity(program_, MSG_GET, source_), TWRC_SUCCESS);
    }
    sane_.clearCalls();
    LoadedBridge bridge(path());
    ASSERT_EQ(bridge.identity(program_, MSG_OPENDS, source_), TWRC_SUCCESS);
    ASSERT_EQ(bridge.identity(program_, MSG_GET, source_), TWRC_SUCCESS);
    ASSERT_EQ(bridge.identity(program_, MSG_CLOSEDS, source_), TWRC_SUCCESS);
    EXPECT_EQ(scans(sane_), 0);
}

}  // namespace
