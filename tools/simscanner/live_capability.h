#pragma once
// The simulator's name for the source layer's live capability (source/live_capability.h).

#include "source/live_capability.h"

namespace simscanner {

using twain_source::LiveCapability;

}  // namespace simscanner
