#pragma once
// The identity a source of Quorvel presents: its names and version, TWAIN 1.9, the control and
// image groups. The manager assigns the Id.

#include <cstdint>
#include <string>

#include "twain/twain_records.h"

namespace twain_source {

struct SourceNames {
    std::string productName;
    std::string manufacturer;
    std::string productFamily;
    std::uint16_t versionMajor = 1;
    std::uint16_t versionMinor = 0;
    std::string versionInfo;
};

// Each text cut to 33 bytes and ended by a zero byte.
twain::TW_IDENTITY sourceIdentity(const SourceNames& names);

}  // namespace twain_source
