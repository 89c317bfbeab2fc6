#pragma once
// Little-endian fields of TWAIN containers, read and written at byte offsets. Containers are
// packed to two bytes, so their 32-bit fields are often unaligned: they are never accessed
// through a struct pointer. The caller makes sure the field lies inside the bytes.

#include <cstddef>
#include <cstdint>
#include <span>

#include "twain/twain_records.h"

namespace twain {

using ContainerBytes = std::span<std::byte>;
using ConstContainerBytes = std::span<const std::byte>;

// True when `length` bytes from `offset` lie inside `bytes`.
inline bool containsField(ConstContainerBytes bytes, std::uint64_t offset, std::uint64_t length) {
    return offset <= bytes.size() && length <= bytes.size() - offset;
}

inline std::uint16_t readU16(ConstContainerBytes bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[offset]) |
                                      std::to_integer<unsigned>(bytes[offset + 1]) << 8);
}

inline std::uint32_t readU32(ConstContainerBytes bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(readU16(bytes, offset)) |
           static_cast<std::uint32_t>(readU16(bytes, offset + 2)) << 16;
}

// A TW_FIX32 takes four bytes: the signed whole part first, then the fraction.
inline TW_FIX32 readFix32(ConstContainerBytes bytes, std::size_t offset) {
    return TW_FIX32{static_cast<std::int16_t>(readU16(bytes, offset)), readU16(bytes, offset + 2)};
}

inline void writeU16(ContainerBytes bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::byte>(value & 0xFFu);
    bytes[offset + 1] = static_cast<std::byte>(value >> 8);
}

inline void writeU32(ContainerBytes bytes, std::size_t offset, std::uint32_t value) {
    writeU16(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFFu));
    writeU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void writeFix32(ContainerBytes bytes, std::size_t offset, TW_FIX32 value) {
    writeU16(bytes, offset, static_cast<std::uint16_t>(value.Whole));
    writeU16(bytes, offset + 2, value.Frac);
}

}  // namespace twain
