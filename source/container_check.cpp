/*
 * Checks a container a client sent before it may replace or set a held one. The item type must be
 * a number, the fields must suit the kind, and a range's limits, step, current and default must
 * agree in typed order.
 */
#include "source/container_check.h"

#include <algorithm>

namespace twain_source {
namespace {

using namespace twain;

bool isItem(std::uint16_t itemType, std::uint32_t raw) {
    // Only booleans are constrained; every other item type accepts any raw value.
    return itemType != TWTY_BOOL || raw == 0 || raw == 1;
}

bool allItems(const CapabilityValue& value) {
    return std::all_of(value.items.begin(), value.items.end(),
                       [&](std::uint32_t raw) { return isItem(value.itemType, raw); });
}

bool isWellFormedRange(const CapabilityValue& range) {
    const std::int64_t low = itemOrder(range.itemType, range.minValue);
    const std::int64_t high = itemOrder(range.itemType, range.maxValue);
    // A zero or negative step is accepted only when the range holds a single value. Example: min
    // 5, max 5, step 0 passes; min 5, max 6, step 0 fails.
    if (low > high || (itemOrder(range.itemType, range.stepSize) <= 0 && low != high)) {
        return false;
    }
    return isItem(range.itemType, range.minValue) && isItem(range.itemType, range.maxValue) &&
           onRangeStep(range, range.currentValue) && onRangeStep(range, range.defaultValue);
}

}  // namespace

bool onRangeStep(const CapabilityValue& range, std::uint32_t raw) {
    const std::int64_t low = itemOrder(range.itemType, range.minValue);
    const std::int64_t high = itemOrder(range.itemType, range.maxValue);
    const std::int64_t value = itemOrder(range.itemType, raw);
    if (value < low || value > high) {
        return false;
    }
    const std::int64_t step = itemOrder(range.itemType, range.stepSize);
    // Example: min 10, max 20, step 5 lets 15 pass, since (15 - 10) % 5 = 0, and refuses 17. With
    // step 0 only the low limit passes.
    return step <= 0 ? value == low : (value - low) % step == 0;
}

bool isWellFormed(const CapabilityValue& value) {
    if (itemWidth(value.itemType) == 0) {
        return false;
    }
    switch (value.conType) {
        case TWON_ONEVALUE:
            return value.items.size() == 1 && allItems(value);
        case TWON_ARRAY:
            return allItems(value);
        // An empty enumeration fails here, as no index is below zero items; an empty array passes.
        case TWON_ENUMERATION:
            return value.currentIndex < value.items.size() &&
                   value.defaultIndex < value.items.size() && allItems(value);
        case TWON_RANGE:
            return isWellFormedRange(value);
        default:
            return false;
    }
}

bool fitsCapability(const CapabilityValue& held, const CapabilityValue& sent) {
    if (!isWellFormed(sent) || sent.itemType != held.itemType) {
        return false;
    }
    // One-value, enumeration and range may stand in for each other; an array matches only an
    // array.
    return (sent.conType == TWON_ARRAY) == (held.conType == TWON_ARRAY);
}

}  // namespace twain_source
