// The source layer's capability table: what each message answers, and the condition code of
// each refusal, from the one table.

#include <gtest/gtest.h>

#include "source/capability_table.h"
#include "source/container_codec.h"

namespace {

using namespace twain;
using namespace twain_source;

// Builds a UINT16 enumeration; fields not set here, the default index among them, keep their
// defaults.
CapabilityValue enumeration(std::vector<std::uint32_t> items, std::uint32_t current) {
    CapabilityValue value;
    value.conType = TWON_ENUMERATION;
    value.itemType = TWTY_UINT16;
    value.items = std::move(items);
    value.currentIndex = current;
    return value;
}

class Table : public ::testing::Test {
  protected:
    Table() {
        // The read-only mark goes on an entry the member initializer already made. The live
        // CAP_FEEDERLOADED reads sensor_ at each call, and when sensor_ is empty the condition
        // code written by the lambda is the one reported.
        table_.setReadOnly(CAP_PAPERDETECTABLE);
        table_.setLive(CAP_FEEDERLOADED, {TWTY_BOOL, [this](std::uint16_t& conditionCode) {
                                              conditionCode = TWCC_CHECKDEVICEONLINE;
                                              return sensor_;
                                          }});
    }
    CapabilityTable table_{
        {{ICAP_UNITS, enumeration({0, 1, 2}, 1)}, {CAP_PAPERDETECTABLE, oneValue(TWTY_BOOL, 1)}}};
    std::optional<std::uint32_t> sensor_ = 1;
};

TEST_F(Table, ReadsTheContainerItsCurrentAndItsDefault) {
    EXPECT_EQ(table_.read(MSG_GET, ICAP_UNITS).container, enumeration({0, 1, 2}, 1));
    // MSG_GETCURRENT answers the item at the current index (index 1, item 1). MSG_GETDEFAULT
    // answers item 0, as the default index was left unset.
    EXPECT_EQ(table_.read(MSG_GETCURRENT, ICAP_UNITS).container, oneValue(TWTY_UINT16, 1));
    EXPECT_EQ(table_.read(MSG_GETDEFAULT, ICAP_UNITS).container, oneValue(TWTY_UINT16, 0));
    // A live value is read through its callback; here sensor_ holds 1.
    EXPECT_EQ(table_.read(MSG_GET, CAP_FEEDERLOADED).container, oneValue(TWTY_BOOL, 1));
}

TEST_F(Table, SetsAndResets) {
    EXPECT_TRUE(table_.set(ICAP_UNITS, oneValue(TWTY_UINT16, 2)).answer.succeeded());
    EXPECT_EQ(table_.read(MSG_GETCURRENT, ICAP_UNITS).container, oneValue(TWTY_UINT16, 2));
    // The reset answers the enumeration the table started with, and the current value is back to
    // item 1.
    EXPECT_EQ(table_.reset(ICAP_UNITS).container, enumeration({0, 1, 2}, 1));
    EXPECT_EQ(table_.read(MSG_GETCURRENT, ICAP_UNITS).container, oneValue(TWTY_UINT16, 1));
}

TEST_F(Table, QuerySupportSaysWhatEachCapabilityTakes) {
    EXPECT_EQ(
        table_.querySupport(ICAP_UNITS).container,
        oneValue(TWTY_INT32, TWQC_GET | TWQC_SET | TWQC_GETDEFAULT | TWQC_GETCURRENT | TWQC_RESET));
    // A read-only capability offers neither set nor reset. The live one below takes sets but
    // offers no reset.
    EXPECT_EQ(table_.querySupport(CAP_PAPERDETECTABLE).container,
              oneValue(TWTY_INT32, TWQC_GET | TWQC_GETDEFAULT | TWQC_GETCURRENT));
    EXPECT_EQ(table_.querySupport(CAP_FEEDERLOADED).container,
              oneValue(TWTY_INT32, TWQC_GET | TWQC_SET | TWQC_GETDEFAULT | TWQC_GETCURRENT));
}

struct Refused {
    const char* what;
    std::function<CapabilityResult(CapabilityTable&)> call;
    std::uint16_t conditionCode;
};

TEST_F(Table, RefusesWithTheConditionCodeOfEachReason) {
    // Each row names the case for SCOPED_TRACE, so a failing row shows which refusal went wrong.
    const Refused cases[] = {
        {"unknown capability read", [](auto& t) { return t.read(MSG_GET, CAP_DUPLEX); },
         TWCC_CAPUNSUPPORTED},
        {"unknown capability set",
         [](auto& t) { return t.set(CAP_DUPLEX, oneValue(TWTY_BOOL, 1)); }, TWCC_CAPUNSUPPORTED},
        {"unknown capability query", [](auto& t) { return t.querySupport(CAP_DUPLEX); },
         TWCC_CAPUNSUPPORTED},
        {"a value not offered", [](auto& t) { return t.set(ICAP_UNITS, oneValue(TWTY_UINT16, 9)); },
         TWCC_BADVALUE},
        {"a read-only set",
         [](auto& t) { return t.set(CAP_PAPERDETECTABLE, oneValue(TWTY_BOOL, 0)); },
         TWCC_CAPBADOPERATION},
        {"a read-only reset", [](auto& t) { return t.reset(CAP_PAPERDETECTABLE); },
         TWCC_CAPBADOPERATION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CapabilityResult result = c.call(table_);
        EXPECT_EQ(result.answer.returnCode, TWRC_FAILURE);
        EXPECT_EQ(result.answer.conditionCode, c.conditionCode);
    }
}

TEST_F(Table, ALiveValueThatCannotBeReadFailsWithItsOwnCondition) {
    sensor_.reset();
    const CapabilityResult result = table_.read(MSG_GET, CAP_FEEDERLOADED);
    EXPECT_EQ(result.answer.returnCode, TWRC_FAILURE);
    EXPECT_EQ(result.answer.conditionCode, TWCC_CHECKDEVICEONLINE);
}

TEST_F(Table, TheWholeCallHandsTheContainerOverInGlobalMemory) {
    // The request asks with TWON_DONTCARE16 and no container. answerCapability fills in the
    // container type and a global-memory handle, which the caller must free.
    TW_CAPABILITY request{ICAP_UNITS, TWON_DONTCARE16, nullptr};
    ASSERT_TRUE(answerCapability(table_, MSG_GETCURRENT, request).succeeded());
    EXPECT_EQ(request.ConType, TWON_ONEVALUE);
    EXPECT_EQ(copyFromGlobalMemory(request.ConType, request.hContainer),
              encodeContainer(oneValue(TWTY_UINT16, 1)));
    platform::globalFree(request.hContainer);

    TW_CAPABILITY unknown{ICAP_UNITS, TWON_DONTCARE16, nullptr};
    // 0x7777 is not one of the messages the table answers, so the call is refused with
    // TWCC_BADPROTOCOL.
    EXPECT_EQ(answerCapability(table_, 0x7777, unknown).conditionCode, TWCC_BADPROTOCOL);
}

}  // namespace
