#pragma once
// Whether a container a client sends with MSG_SET is one a capability can take: well formed in
// itself (an enumeration's indexes name items, a range's limits are in order and its values on
// its step, a boolean is 0 or 1) and of the capability's own item type and kind of container
// (an array only where an array belongs). A container taken unchecked would be handed back by
// MSG_GET to a client that then reads outside it.

#include "source/capability_value.h"

namespace twain_source {

bool isWellFormed(const CapabilityValue& value);

// `sent` may replace or set `held`.
bool fitsCapability(const CapabilityValue& held, const CapabilityValue& sent);

// `raw` is one of the values `range` (a range container) steps through.
bool onRangeStep(const CapabilityValue& range, std::uint32_t raw);

}  // namespace twain_source
