// MSG_SET refuses, with TWCC_BADVALUE, a container the capability cannot take, and keeps the value
// it held; a container it can take is taken.

#include <gtest/gtest.h>

#include "source/capability_table.h"

namespace {

using namespace twain;
using namespace twain_source;

CapabilityValue enumeration(std::vector<std::uint32_t> items, std::uint32_t current) {
    CapabilityValue value;
    value.conType = TWON_ENUMERATION;
    value.itemType = TWTY_UINT16;
    value.items = std::move(items);
    value.currentIndex = current;
    return value;
}

// A TW_FIX32 range of whole numbers.
CapabilityValue range(std::uint32_t min, std::uint32_t max, std::uint32_t step,
                      std::uint32_t current) {
    // The default is always the minimum. Minimum, maximum, step and current are stored as given,
    // with no conversion here.
    CapabilityValue value;
    value.conType = TWON_RANGE;
    value.itemType = TWTY_FIX32;
    value.minValue = min;
    value.maxValue = max;
    value.stepSize = step;
    value.defaultValue = min;
    value.currentValue = current;
    return value;
}

CapabilityValue array(std::uint16_t itemType, std::vector<std::uint32_t> items) {
    CapabilityValue value;
    value.conType = TWON_ARRAY;
    value.itemType = itemType;
    value.items = std::move(items);
    return value;
}

// A fresh table for each case, so that a set that is taken cannot change what the next case starts
// from. ICAP_XRESOLUTION ranges from 100 to 600 in steps of 100, with 300 current.
CapabilityTable table() {
    return CapabilityTable({{ICAP_UNITS, enumeration({0, 1, 2}, 1)},
                            {ICAP_XRESOLUTION, range(100, 600, 100, 300)},
                            {CAP_FEEDERENABLED, oneValue(TWTY_BOOL, 1)}});
}

struct SetCase {
    const char* what;
    std::uint16_t cap;
    CapabilityValue sent;
    bool taken;
};

// Against the 100..600 step 100 range, 250 is refused because 250 − 100 = 150 is no multiple of
// 100. 200 is taken, and 700 lies past the maximum.
const SetCase kCases[] = {
    {"an enumeration whose index names no item", ICAP_UNITS, enumeration({0, 1}, 2), false},
    {"an enumeration whose default names no item", ICAP_UNITS,
     [] {
         auto value = enumeration({0, 1}, 0);
         // Index 5 names no item in a two-item enumeration, though the current index 0 does.
         value.defaultIndex = 5;
         return value;
     }(),
     false},
    {"an empty enumeration", ICAP_UNITS, enumeration({}, 0), false},
    {"a range whose minimum exceeds its maximum", ICAP_XRESOLUTION, range(600, 100, 100, 300),
     false},
    {"a range whose current value is off its step", ICAP_XRESOLUTION, range(100, 600, 100, 250),
     false},
    {"a range without a step", ICAP_XRESOLUTION, range(100, 600, 0, 100), false},
    {"an array where a single value belongs", ICAP_UNITS, array(TWTY_UINT16, {1}), false},
    {"a value off the range's step", ICAP_XRESOLUTION, oneValue(TWTY_FIX32, 150), false},
    {"a value outside the range", ICAP_XRESOLUTION, oneValue(TWTY_FIX32, 700), false},
    {"a boolean 7", CAP_FEEDERENABLED, oneValue(TWTY_BOOL, 7), false},
    {"a one-value of another item type", ICAP_UNITS, oneValue(TWTY_UINT32, 2), false},
    {"an enumeration of another item type", ICAP_UNITS,
     [] {
         auto value = enumeration({0, 1}, 0);
         value.itemType = TWTY_INT32;
         return value;
     }(),
     false},
    {"a value on the range's step", ICAP_XRESOLUTION, oneValue(TWTY_FIX32, 200), true},
    {"a narrower range", ICAP_XRESOLUTION, range(200, 400, 100, 300), true},
    {"a boolean 0", CAP_FEEDERENABLED, oneValue(TWTY_BOOL, 0), true},
    {"a smaller enumeration", ICAP_UNITS, enumeration({1, 2}, 1), true},
};

TEST(ContainerCheck, RefusesWhatTheCapabilityCannotTakeAndKeepsItsValue) {
    for (const SetCase& c : kCases) {
        SCOPED_TRACE(c.what);
        CapabilityTable checked = table();
        // The value held before the set, compared after a refusal to show that nothing changed.
        const CapabilityValue before = *checked.current(c.cap);
        const Answer answer = checked.set(c.cap, c.sent).answer;
        // For cases that are taken, only success is checked, not the value stored afterwards.
        if (c.taken) {
            EXPECT_TRUE(answer.succeeded());
            continue;
        }
        EXPECT_EQ(answer.returnCode, TWRC_FAILURE);
        EXPECT_EQ(answer.conditionCode, TWCC_BADVALUE);
        EXPECT_EQ(*checked.current(c.cap), before);
    }
}

}  // namespace
