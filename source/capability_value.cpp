/*
 * Holds the rules for one capability's value. Items are cut to their type's width and ordered by
 * their typed value rather than their bits. setCurrentItem and the current and default readers
 * pick their path by container kind. The local helpers find an enumeration item by its normalized
 * value and test a value against a range's limits.
 */
#include "source/capability_value.h"

namespace twain_source {
namespace {

using namespace twain;

// An index at or past the end gives empty rather than reading outside items, so an enumeration
// whose index names no item answers with nothing.
std::optional<CapabilityValue> itemAsOneValue(const CapabilityValue& value, std::uint32_t index) {
    if (index >= value.items.size()) {
        return std::nullopt;
    }
    return oneValue(value.itemType, value.items[index]);
}

std::optional<std::uint32_t> indexOfItem(const CapabilityValue& value, std::uint32_t raw) {
    // Both sides are normalized before comparing, so for TWTY_UINT16 a raw 0x10001 matches an item
    // 1. With duplicate items the first match wins.
    const std::uint32_t wanted = normalizedItem(value.itemType, raw);
    for (std::size_t index = 0; index < value.items.size(); ++index) {
        if (normalizedItem(value.itemType, value.items[index]) == wanted) {
            return static_cast<std::uint32_t>(index);
        }
    }
    return std::nullopt;
}

bool insideRange(const CapabilityValue& value, std::uint32_t raw) {
    // Only the limits are compared, by typed order; the step size is not looked at here.
    const std::int64_t order = itemOrder(value.itemType, raw);
    return itemOrder(value.itemType, value.minValue) <= order &&
           order <= itemOrder(value.itemType, value.maxValue);
}

}  // namespace

// TWTY_BOOL counts as two bytes. Any type not listed gives 0, which isWellFormed and
// declaredLength refuse.
std::size_t itemWidth(std::uint16_t itemType) {
    switch (itemType) {
        case TWTY_INT8:
        case TWTY_UINT8:
            return 1;
        case TWTY_INT16:
        case TWTY_UINT16:
        case TWTY_BOOL:
            return 2;
        case TWTY_INT32:
        case TWTY_UINT32:
        case TWTY_FIX32:
            return 4;
        default:
            return 0;
    }
}

std::uint32_t normalizedItem(std::uint16_t itemType, std::uint32_t raw) {
    // A width of 0 falls to the default and keeps all 32 bits. Example: TWTY_UINT8 with raw 0x1FF
    // keeps 0xFF.
    switch (itemWidth(itemType)) {
        case 1:
            return raw & 0xFFu;
        case 2:
            return raw & 0xFFFFu;
        default:
            return raw;
    }
}

std::int64_t itemOrder(std::uint16_t itemType, std::uint32_t raw) {
    switch (itemType) {
        // Example for TWTY_INT16: raw 0xFFFF orders as -1, below raw 1, though its bits are
        // larger.
        case TWTY_INT8:
            return static_cast<std::int8_t>(raw & 0xFFu);
        case TWTY_INT16:
            return static_cast<std::int16_t>(raw & 0xFFFFu);
        case TWTY_INT32:
            return static_cast<std::int32_t>(raw);
        // Example: raw 0x8000FFFF has Whole -1 and Frac 32768, giving -65536 + 32768 = -32768,
        // that is -0.5 times 65536.
        case TWTY_FIX32:
            // Whole (signed) in the low half, Frac in the high half: value × 65536.
            return static_cast<std::int64_t>(static_cast<std::int16_t>(raw & 0xFFFFu)) * 65536 +
                   (raw >> 16);
        // Unsigned types and TWTY_BOOL order by their normalized bits.
        default:
            return normalizedItem(itemType, raw);
    }
}

CapabilityValue oneValue(std::uint16_t itemType, std::uint32_t raw) {
    CapabilityValue value;
    value.conType = TWON_ONEVALUE;
    value.itemType = itemType;
    value.items = {normalizedItem(itemType, raw)};
    return value;
}

bool setCurrentItem(CapabilityValue& value, std::uint32_t raw) {
    // An array, or any other kind, falls to the default and is refused; on refusal no field is
    // touched.
    switch (value.conType) {
        case TWON_ONEVALUE:
            value.items = {normalizedItem(value.itemType, raw)};
            return true;
        case TWON_ENUMERATION:
            if (const auto index = indexOfItem(value, raw)) {
                value.currentIndex = *index;
                return true;
            }
            return false;
        case TWON_RANGE:
            if (insideRange(value, raw)) {
                // Stored normalized so that a later read answers within the type's width.
                value.currentValue = normalizedItem(value.itemType, raw);
                return true;
            }
            return false;
        default:
            return false;
    }
}

std::optional<CapabilityValue> currentAsOneValue(const CapabilityValue& value) {
    switch (value.conType) {
        case TWON_ENUMERATION:
            return itemAsOneValue(value, value.currentIndex);
        case TWON_RANGE:
            return oneValue(value.itemType, value.currentValue);
        // A one-value, an array or any other kind answers with the whole container as it is.
        default:
            return value;
    }
}

std::optional<CapabilityValue> defaultAsOneValue(const CapabilityValue& value) {
    switch (value.conType) {
        case TWON_ENUMERATION:
            return itemAsOneValue(value, value.defaultIndex);
        case TWON_RANGE:
            return oneValue(value.itemType, value.defaultValue);
        default:
            return value;
    }
}

}  // namespace twain_source
