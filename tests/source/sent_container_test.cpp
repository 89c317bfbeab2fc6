// MSG_SET with a container in memory of the client's own choosing: its heap, its stack or a
// static. The source reads the container's length from its kind and item count, and never asks
// the allocator about memory it did not give.

#include <gtest/gtest.h>

#include <cstring>

#include "source/capability_table.h"
#include "source/container_codec.h"

namespace {

using namespace twain;
using namespace twain_source;

CapabilityValue units() {
    CapabilityValue value;
    value.conType = TWON_ENUMERATION;
    value.itemType = TWTY_UINT16;
    value.items = {0, 1, 2};
    return value;
}

#if !defined(_WIN32)
// Where a container's handle is its address, as on Linux, a client may keep it anywhere; on
// Windows a handle names global memory, and a stack or static address is no handle at all.

std::uint16_t currentUnits(CapabilityTable& table) {
    return static_cast<std::uint16_t>(table.read(MSG_GETCURRENT, ICAP_UNITS).container->items[0]);
}

// A client's record holding a one-value of ICAP_UNITS = 2 behind a field of its own, as a
// program keeps its containers on its stack or in static memory. No allocator ever gave it.
struct alignas(16) ClientRecord {
    std::uint64_t before = 0;
    std::uint8_t container[onevalue::Size] = {TWTY_UINT16, 0, 2, 0, 0, 0};
};

ClientRecord staticRecord;

TEST(SentContainer, AOneValueOnTheStackIsTaken) {
    CapabilityTable table({{ICAP_UNITS, units()}});
    ClientRecord onStack;
    TW_CAPABILITY request{ICAP_UNITS, TWON_ONEVALUE, onStack.container};
    EXPECT_TRUE(answerCapability(table, MSG_SET, request).succeeded());
    EXPECT_EQ(currentUnits(table), 2);
}

TEST(SentContainer, AOneValueInStaticMemoryIsTaken) {
    CapabilityTable table({{ICAP_UNITS, units()}});
    TW_CAPABILITY request{ICAP_UNITS, TWON_ONEVALUE, staticRecord.container};
    EXPECT_TRUE(answerCapability(table, MSG_SET, request).succeeded());
    EXPECT_EQ(currentUnits(table), 2);
}

TEST(SentContainer, AnEnumerationOnTheStackIsReadToItsLastItem) {
    CapabilityTable table({{ICAP_UNITS, units()}});
    CapabilityValue sent = units();
    sent.items = {1, 2};
    sent.currentIndex = 1;
    const Bytes bytes = encodeContainer(sent);
    struct alignas(16) {
        std::uint64_t before = 0;
        std::uint8_t container[enumeration::ItemList + 4];
    } onStack;
    ASSERT_EQ(bytes.size(), sizeof onStack.container);
    std::memcpy(onStack.container, bytes.data(), bytes.size());
    TW_CAPABILITY request{ICAP_UNITS, TWON_ENUMERATION, onStack.container};
    EXPECT_TRUE(answerCapability(table, MSG_SET, request).succeeded());
    EXPECT_EQ(table.read(MSG_GET, ICAP_UNITS).container, sent);
}
#endif

TEST(SentContainer, ACountNoSourceTakesIsRefusedUnread) {
    CapabilityTable table({{ICAP_UNITS, units()}});
    CapabilityValue sent = units();
    Bytes bytes = encodeContainer(sent);
    overwriteNumItems(bytes, kMostItemsSent + 1);
    TW_CAPABILITY request{ICAP_UNITS, TWON_ENUMERATION, bytes.data()};
    const Answer answer = answerCapability(table, MSG_SET, request);
    EXPECT_EQ(answer.returnCode, TWRC_FAILURE);
    EXPECT_EQ(answer.conditionCode, TWCC_BADVALUE);
}

}  // namespace
