#pragma once
// A capability whose value lives outside the source's table and is read afresh at every read of
// it: the virtual source's paper file, or a real scanner's paper sensor behind a bridge.

#include <cstdint>
#include <functional>
#include <optional>

#include "twain/twain_constants.h"

namespace twain_source {

struct LiveCapability {
    // The item type of the one-value answered when the capability has no configured container.
    std::uint16_t itemType = twain::TWTY_BOOL;
    // The value now; nothing when it cannot be read, and the read then fails with the condition
    // code the function gave `conditionCode` (TWCC_BUMMER unless it gave another).
    std::function<std::optional<std::uint32_t>(std::uint16_t& conditionCode)> read;
};

}  // namespace twain_source
