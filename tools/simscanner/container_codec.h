#pragma once
// The simulator's names for the source layer's container codec (source/container_codec.h).

#include "source/container_codec.h"

namespace simscanner {

using twain_source::Bytes;
using twain_source::copyFromGlobalMemory;
using twain_source::copyToGlobalMemory;
using twain_source::declaredLength;
using twain_source::decodeContainer;
using twain_source::encodeContainer;
using twain_source::overwriteCurrentIndex;
using twain_source::overwriteNumItems;
using twain_source::readU16;
using twain_source::readU32;
using twain_source::writeU16;
using twain_source::writeU32;

}  // namespace simscanner
