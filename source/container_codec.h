#pragma once
// Capability containers as bytes, laid out as TWAIN lays them out (little-endian, packed to two
// bytes), and their passage through global memory.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/global_memory.h"
#include "source/capability_value.h"

namespace twain_source {

using Bytes = std::vector<std::uint8_t>;

Bytes encodeContainer(const CapabilityValue& value);

// The container that `bytes` hold when read as `conType`. Empty for a kind that is not one of
// the four, an item type that is not a number, or bytes shorter than the container declares.
std::optional<CapabilityValue> decodeContainer(std::uint16_t conType,
                                               std::span<const std::uint8_t> bytes);

// The length a container of `conType` declares for itself: its fixed part plus NumItems items.
// Empty for an unknown kind or item type, or when even the fixed part is not in `bytes`.
std::optional<std::uint64_t> declaredLength(std::uint16_t conType,
                                            std::span<const std::uint8_t> bytes);

// Field patches for containers that lie about themselves.
void overwriteNumItems(Bytes& container, std::uint32_t numItems);
void overwriteCurrentIndex(Bytes& container, std::uint32_t currentIndex);

// A new global memory block holding exactly `bytes`; null when memory cannot be had.
platform::GlobalHandle copyToGlobalMemory(const Bytes& bytes);

// The bytes of a container a source handed back in `handle` (a block of globalAlloc): as many as
// the container declares, never more than the block holds. Empty for a null handle or an unknown
// kind.
Bytes copyFromGlobalMemory(std::uint16_t conType, platform::GlobalHandle handle);

// The most items a container sent to a source may declare. No capability of Quorvel's sources
// offers more than a few dozen; a larger count is a container that lies about itself, and reading
// it would reach memory its sender never gave.
inline constexpr std::uint32_t kMostItemsSent = 512;

// The bytes of a container a client sent with MSG_SET in `handle`, which may be any memory of the
// client's (its heap, its stack, a static): the length comes from the kind, the item type and the
// item count alone, the fixed part read first. Empty for a null handle, an unknown kind or item
// type, or an item count above kMostItemsSent.
Bytes readSentContainer(std::uint16_t conType, platform::GlobalHandle handle);

std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t offset);
void writeU16(Bytes& bytes, std::size_t offset, std::uint16_t value);
void writeU32(Bytes& bytes, std::size_t offset, std::uint32_t value);

}  // namespace twain_source
