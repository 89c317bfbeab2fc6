#pragma once
// Numbers of the TWAIN standard the bridge answers with beyond those of twain/: a capability and
// the pixel types beside TWPT_RGB. The condition codes are twain/'s.

#include <cstdint>

#include "twain/twain_constants.h"

namespace quorvel_sane {

inline constexpr std::uint16_t CAP_UICONTROLLABLE = 0x100E;

using twain::TWCC_CAPBADOPERATION;
using twain::TWCC_CAPUNSUPPORTED;
using twain::TWCC_CHECKDEVICEONLINE;
using twain::TWCC_DENIED;
using twain::TWCC_LOWMEMORY;
using twain::TWCC_NODS;
using twain::TWCC_OPERATIONERROR;
using twain::TWCC_PAPERJAM;

// Pixel types beside TWPT_RGB.
inline constexpr std::uint16_t TWPT_BW = 0;
inline constexpr std::uint16_t TWPT_GRAY = 1;

}  // namespace quorvel_sane
