#pragma once
// Numbers of the TWAIN standard the bridge answers with and twain/ does not define (the client
// never needs them): a capability and the condition codes a data source reports.

#include <cstdint>

namespace quorvel_sane {

inline constexpr std::uint16_t CAP_UICONTROLLABLE = 0x100E;

inline constexpr std::uint16_t TWCC_LOWMEMORY = 2;
inline constexpr std::uint16_t TWCC_NODS = 3;
inline constexpr std::uint16_t TWCC_OPERATIONERROR = 5;
inline constexpr std::uint16_t TWCC_CAPUNSUPPORTED = 13;
inline constexpr std::uint16_t TWCC_CAPBADOPERATION = 14;
inline constexpr std::uint16_t TWCC_DENIED = 16;
inline constexpr std::uint16_t TWCC_PAPERJAM = 20;
inline constexpr std::uint16_t TWCC_CHECKDEVICEONLINE = 23;

// Pixel types beside TWPT_RGB.
inline constexpr std::uint16_t TWPT_BW = 0;
inline constexpr std::uint16_t TWPT_GRAY = 1;

}  // namespace quorvel_sane
