#pragma once
// One capability's value as a source holds it between calls: the kind of container it answers
// with, its item type and the fields of that container. Items are kept as the raw 32 bits a
// TW_ONEVALUE's Item field would carry (a TW_FIX32 as Whole in the low and Frac in the high
// half; a 16-bit item in the low half, the high half 0).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "twain/twain_constants.h"

namespace twain_source {

struct CapabilityValue {
    std::uint16_t conType = twain::TWON_ONEVALUE;
    std::uint16_t itemType = twain::TWTY_UINT16;
    // One-value: exactly one item. Array and enumeration: the item list. Range: empty.
    std::vector<std::uint32_t> items;
    // Enumeration only.
    std::uint32_t currentIndex = 0;
    std::uint32_t defaultIndex = 0;
    // Range only.
    std::uint32_t minValue = 0;
    std::uint32_t maxValue = 0;
    std::uint32_t stepSize = 0;
    std::uint32_t defaultValue = 0;
    std::uint32_t currentValue = 0;

    friend bool operator==(const CapabilityValue&, const CapabilityValue&) = default;
};

// Bytes one item of `itemType` takes in an item list; 0 for a type that is not a number.
std::size_t itemWidth(std::uint16_t itemType);

// `raw` cut to the width of `itemType`, as a source stores it.
std::uint32_t normalizedItem(std::uint16_t itemType, std::uint32_t raw);

// A number that orders items of `itemType` as their values order (signed types signed, a
// TW_FIX32 by its fixed-point value).
std::int64_t itemOrder(std::uint16_t itemType, std::uint32_t raw);

// A one-value container holding `raw`.
CapabilityValue oneValue(std::uint16_t itemType, std::uint32_t raw);

// MSG_SET with a one-value: the value becomes current. A one-value takes any value, an
// enumeration only one of its items (which becomes current), a range one inside its limits; an
// array has no current value. False, and `value` unchanged, when the value is refused.
bool setCurrentItem(CapabilityValue& value, std::uint32_t raw);

// MSG_GETCURRENT and MSG_GETDEFAULT: the current or default item as a one-value; an array
// answers with itself. Empty when an enumeration's index names no item.
std::optional<CapabilityValue> currentAsOneValue(const CapabilityValue& value);
std::optional<CapabilityValue> defaultAsOneValue(const CapabilityValue& value);

}  // namespace twain_source
