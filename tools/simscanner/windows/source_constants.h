#pragma once
// Numbers and records of the TWAIN standard that only the source side speaks: what a data
// source answers its manager beyond the capability and image layout calls the client makes.

#include <cstdint>

namespace simscanner::windows {

// Data argument types.
inline constexpr std::uint16_t DAT_EVENT = 0x0002;
inline constexpr std::uint16_t DAT_STATUS = 0x0008;
inline constexpr std::uint16_t DAT_USERINTERFACE = 0x0009;

// Messages.
inline constexpr std::uint16_t MSG_DISABLEDS = 0x0501;
inline constexpr std::uint16_t MSG_ENABLEDS = 0x0502;
inline constexpr std::uint16_t MSG_ENABLEDSUIONLY = 0x0503;
inline constexpr std::uint16_t MSG_PROCESSEVENT = 0x0601;

// Return codes.
inline constexpr std::uint16_t TWRC_NOTDSEVENT = 5;

// Condition codes, which DAT_STATUS reports for the latest failed call.
inline constexpr std::uint16_t TWCC_SUCCESS = 0;
inline constexpr std::uint16_t TWCC_BUMMER = 1;
inline constexpr std::uint16_t TWCC_BADPROTOCOL = 9;
inline constexpr std::uint16_t TWCC_BADVALUE = 10;
inline constexpr std::uint16_t TWCC_SEQERROR = 11;

#pragma pack(push, 2)

struct TW_STATUS {
    std::uint16_t ConditionCode;
    std::uint16_t Reserved;
};

#pragma pack(pop)

static_assert(sizeof(TW_STATUS) == 4);

}  // namespace simscanner::windows
