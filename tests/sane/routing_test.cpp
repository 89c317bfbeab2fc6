// The calls a program makes of a source it opened, beyond the feeder's capabilities: a scan the
// bridge cannot make is refused as a capability it lacks, the calls of the later states are out
// of sequence, the transfer group and the image layout answer, and so does every capability
// each source must have.

#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_sane.h"
#include "loaded_bridge.h"
#include "twain/twain_constants.h"

namespace {

using namespace twain;
using testing_support::FakeSane;
using testing_support::kSheetFeeder;
using testing_support::LoadedBridge;

class Routing : public ::testing::Test {
  protected:
    // Unlike Discovery, no paper file is written; these tests do not read the feeder.
    Routing() { sane_.setDevices({kSheetFeeder}); }
    void SetUp() override {
        ASSERT_TRUE(bridge_.loaded());
        ASSERT_EQ(bridge_.identity(program_, MSG_GET, source_), TWRC_SUCCESS);
        ASSERT_EQ(bridge_.identity(program_, MSG_OPENDS, source_), TWRC_SUCCESS);
    }
    void TearDown() override {
        EXPECT_EQ(bridge_.identity(program_, MSG_CLOSEDS, source_), TWRC_SUCCESS);
    }

    FakeSane sane_;
    LoadedBridge bridge_{(sane_.bridgeFolder() / "quorvel-sane.ds").string()};
    TW_IDENTITY program_{};
    TW_IDENTITY source_{};
};

// One call the opened source must refuse, and the condition code it must leave behind.
struct RefusedCall {
    const char* what;
    std::uint32_t dg;
    std::uint16_t dat;
    std::uint16_t msg;
    std::uint16_t conditionCode;
};

TEST_F(Routing, ScanCallsAreRefusedWithTheirOwnConditionCodes) {
    // Enabling is refused as an unsupported capability, since the bridge makes no scan; the others
    // belong to states after enabling and so are refused as out of sequence.
    const RefusedCall calls[] = {
        {"enable", DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, TWCC_CAPUNSUPPORTED},
        {"disable", DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, TWCC_SEQERROR},
        {"pending transfers", DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, TWCC_SEQERROR},
        {"image info", DG_IMAGE, DAT_IMAGEINFO, MSG_GET, TWCC_SEQERROR},
        {"native transfer", DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, TWCC_SEQERROR},
    };
    for (const RefusedCall& c : calls) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, the buffer is zeroed and 8-byte aligned afresh for each call's
        // data.
        alignas(8) unsigned char data[64] = {};
        EXPECT_EQ(bridge_.call(program_, c.dg, c.dat, c.msg, data), TWRC_FAILURE);
        EXPECT_EQ(bridge_.conditionCode(program_), c.conditionCode);
    }
}

TEST_F(Routing, TheTransferGroupAndTheImageLayoutAnswer) {
    std::uint32_t group = 0;
    // The transfer group is read as a 32-bit value and must be DG_IMAGE.
    ASSERT_EQ(bridge_.call(program_, DG_CONTROL, DAT_XFERGROUP, MSG_GET, &group), TWRC_SUCCESS);
    EXPECT_EQ(group, DG_IMAGE);
    TW_IMAGELAYOUT layout{};
    ASSERT_EQ(bridge_.call(program_, DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout), TWRC_SUCCESS);
    // Only the Whole parts are checked: the frame starts at 0 on the left and has positive right
    // and bottom edges.
    EXPECT_EQ(layout.Frame.Left.Whole, 0);
    EXPECT_GT(layout.Frame.Right.Whole, 0);
    EXPECT_GT(layout.Frame.Bottom.Whole, 0);
}

TEST_F(Routing, EveryCapabilityEachSourceMustHaveAnswers) {
    for (const std::uint16_t cap :
         {CAP_XFERCOUNT, ICAP_COMPRESSION, ICAP_PIXELTYPE, ICAP_UNITS, ICAP_XFERMECH, ICAP_BITDEPTH,
          ICAP_BITORDER, ICAP_PLANARCHUNKY, ICAP_PHYSICALHEIGHT, ICAP_PHYSICALWIDTH,
          ICAP_PIXELFLAVOR, ICAP_XRESOLUTION, ICAP_YRESOLUTION}) {
        // Each request asks the bridge to choose its container. Only success is checked; a failed
        // call that leaves hContainer null makes the std::free below do nothing.
        TW_CAPABILITY request{cap, TWON_DONTCARE16, nullptr};
        EXPECT_EQ(bridge_.call(program_, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &request),
                  TWRC_SUCCESS)
            << cap;
        std::free(request.hContainer);
    }
}

}  // namespace
