#pragma once
// The SANE bridge's own capability, in the custom range the TWAIN standard leaves to sources:
// which SANE option CAP_FEEDERLOADED is read from, as a TW_ARRAY of TWTY_UINT8 holding the
// option's name (e.g. "page-loaded"). A source without a paper sensor does not support it.
// Header only, so that the probe can ask any source for it without linking SANE.

#include <cstdint>

namespace quorvel_sane {

inline constexpr std::uint16_t CAP_CUSTOMBASE = 0x8000;
inline constexpr std::uint16_t CAP_QUORVEL_SANESENSOR = CAP_CUSTOMBASE + 0x0515;

}  // namespace quorvel_sane
