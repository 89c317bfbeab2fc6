#pragma once
// The simulator's names for the source layer's capability values (source/capability_value.h).

#include "source/capability_value.h"

namespace simscanner {

using twain_source::CapabilityValue;
using twain_source::currentAsOneValue;
using twain_source::defaultAsOneValue;
using twain_source::itemOrder;
using twain_source::itemWidth;
using twain_source::normalizedItem;
using twain_source::oneValue;
using twain_source::setCurrentItem;

}  // namespace simscanner
