// The source layer's dispatch over a device of the test's own: the order of calls, the status
// report, the calls it answers itself and the condition codes of its refusals.

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "source/data_source.h"
#include "source/source_identity.h"

namespace {

using namespace twain;
using namespace twain_source;

// A device whose answers the tests steer: with present false it has no identity, with opens false
// its open fails with TWCC_DENIED, a DAT_CAPABILITY call throws, and every other call is refused
// as UnknownCall.
class TestDevice : public SourceDevice {
  public:
    std::optional<TW_IDENTITY> identity() override {
        if (!present) {
            return std::nullopt;
        }
        return sourceIdentity({"Test Source", "Lorvane", "Tests", 1, 0, ""});
    }
    Answer open(const TW_IDENTITY&) override {
        return opens ? Answer::success() : Answer::failed(TWCC_DENIED);
    }
    Answer close() override { return Answer::success(); }
    Answer call(std::uint32_t, std::uint16_t dat, std::uint16_t, void*) override {
        if (dat == DAT_CAPABILITY) {
            throw std::runtime_error("a device that throws");
        }
        return Answer::refused(Refusal::UnknownCall);
    }
    bool present = true;
    bool opens = true;
};

// device_ is declared before source_, so it already exists when source_ is built from it.
class Dispatch : public ::testing::Test {
  protected:
    std::uint16_t identityCall(std::uint16_t msg) {
        TW_IDENTITY identity{};
        // The Id is set before the call, so a test can tell whether the source keeps the caller's
        // Id; name and Id are captured even when the call fails.
        identity.Id = 5;
        const std::uint16_t returnCode = source_.call(DG_CONTROL, DAT_IDENTITY, msg, &identity);
        name_ = identity.ProductName;
        id_ = identity.Id;
        return returnCode;
    }
    std::uint16_t conditionCode() {
        // 0xFFFF is no condition the tests expect, so a status call that leaves the field
        // unwritten would show; the status call itself must succeed.
        TW_STATUS status{0xFFFF, 0};
        EXPECT_EQ(source_.call(DG_CONTROL, DAT_STATUS, MSG_GET, &status), TWRC_SUCCESS);
        return status.ConditionCode;
    }

    TestDevice device_;
    DataSource source_{device_};
    std::string name_;
    std::uint32_t id_ = 0;
};

TEST_F(Dispatch, PresentsTheIdentityUnderTheManagersId) {
    ASSERT_EQ(identityCall(MSG_GET), TWRC_SUCCESS);
    EXPECT_EQ(name_, "Test Source");
    EXPECT_EQ(id_, 5u);
    // Without an identity from the device, the request fails and the report names TWCC_NODS.
    device_.present = false;
    EXPECT_EQ(identityCall(MSG_GET), TWRC_FAILURE);
    EXPECT_EQ(conditionCode(), TWCC_NODS);
}

TEST_F(Dispatch, KeepsTheOrderOfOpeningAndClosing) {
    TW_CAPABILITY request{CAP_FEEDERLOADED, TWON_DONTCARE16, nullptr};
    EXPECT_EQ(source_.call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &request), TWRC_FAILURE);
    EXPECT_EQ(conditionCode(), TWCC_SEQERROR);
    EXPECT_EQ(conditionCode(), TWCC_SUCCESS) << "the report clears the condition";
    EXPECT_EQ(identityCall(MSG_CLOSEDS), TWRC_FAILURE);
    EXPECT_EQ(conditionCode(), TWCC_SEQERROR);

    device_.opens = false;
    EXPECT_EQ(identityCall(MSG_OPENDS), TWRC_FAILURE);
    EXPECT_EQ(conditionCode(), TWCC_DENIED) << "the device's own condition";
    EXPECT_FALSE(source_.isOpen());

    device_.opens = true;
    ASSERT_EQ(identityCall(MSG_OPENDS), TWRC_SUCCESS);
    EXPECT_EQ(identityCall(MSG_OPENDS), TWRC_FAILURE);
    EXPECT_EQ(conditionCode(), TWCC_MAXCONNECTIONS) << "a source serves one program at a time";
    EXPECT_TRUE(source_.isOpen());
    EXPECT_EQ(identityCall(MSG_CLOSEDS), TWRC_SUCCESS);
    EXPECT_FALSE(source_.isOpen());
}

TEST_F(Dispatch, AnswersWhatItAnswersItselfAndNothingThrownCrossesIntoTheManager) {
    ASSERT_EQ(identityCall(MSG_OPENDS), TWRC_SUCCESS);
    // A zeroed buffer, aligned and sized like a TW_IDENTITY, is the payload of every call below,
    // so only the dispatch decides each answer.
    alignas(8) unsigned char data[sizeof(TW_IDENTITY)] = {};
    // The device refuses everything but capabilities, so this TWRC_NOTDSEVENT comes from the
    // source itself.
    EXPECT_EQ(source_.call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, data), TWRC_NOTDSEVENT);
    EXPECT_EQ(source_.call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, data), TWRC_FAILURE);
    EXPECT_EQ(conditionCode(), TWCC_CAPUNSUPPORTED) << "it cannot scan";
    EXPECT_EQ(source_.call(DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, data), TWRC_FAILURE);
    EXPECT_EQ(conditionCode(), TWCC_BADPROTOCOL);
    EXPECT_EQ(source_.call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, data), TWRC_FAILURE);
    EXPECT_EQ(conditionCode(), TWCC_BUMMER) << "the device threw";
    // A null payload ends with TWCC_BADVALUE, not the TWCC_BUMMER that the device's throw gives,
    // so it does not reach the throwing device.
    EXPECT_EQ(source_.call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, nullptr), TWRC_FAILURE);
    EXPECT_EQ(conditionCode(), TWCC_BADVALUE);
}

}  // namespace
