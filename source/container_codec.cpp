/*
 * Turns CapabilityValue into TWAIN container bytes and back, and moves those bytes in and out of
 * global memory. The byte helpers are little-endian. declaredLength gates every read: it takes the
 * item type from offset 0 and the count from NumItems. decodeContainer, copyFromGlobalMemory and
 * readSentContainer size their reads from it alone. A handle from copyToGlobalMemory belongs to
 * whoever receives it.
 */
#include "source/container_codec.h"

#include <algorithm>
#include <cstring>

#include "twain/twain_records.h"

namespace twain_source {
namespace {

using namespace twain;

// Where the item list starts; 0 for kinds without one.
std::size_t itemListOffset(std::uint16_t conType) {
    switch (conType) {
        case TWON_ARRAY:
            return array::ItemList;
        case TWON_ENUMERATION:
            return enumeration::ItemList;
        default:
            return 0;
    }
}

std::uint32_t readItem(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
    // A width other than 1 or 2 reads four bytes.
    switch (width) {
        case 1:
            return bytes[offset];
        case 2:
            return readU16(bytes, offset);
        default:
            return readU32(bytes, offset);
    }
}

void writeItem(Bytes& bytes, std::size_t offset, std::size_t width, std::uint32_t item) {
    switch (width) {
        case 1:
            bytes[offset] = static_cast<std::uint8_t>(item);
            break;
        case 2:
            writeU16(bytes, offset, static_cast<std::uint16_t>(item));
            break;
        default:
            writeU32(bytes, offset, item);
            break;
    }
}

// For both kinds, ItemType and NumItems are written at the array offsets, the same fields
// decodeList reads back, and the list starts at listOffset. Example: three TWTY_UINT16 items make
// listOffset + 6 bytes.
Bytes encodeList(const CapabilityValue& value, std::size_t listOffset) {
    const std::size_t width = itemWidth(value.itemType);
    Bytes bytes(listOffset + value.items.size() * width);
    writeU16(bytes, array::ItemType, value.itemType);
    writeU32(bytes, array::NumItems, static_cast<std::uint32_t>(value.items.size()));
    for (std::size_t index = 0; index < value.items.size(); ++index) {
        writeItem(bytes, listOffset + index * width, width, value.items[index]);
    }
    return bytes;
}

std::vector<std::uint32_t> decodeList(std::span<const std::uint8_t> bytes, std::size_t listOffset,
                                      std::uint16_t itemType) {
    const std::size_t width = itemWidth(itemType);
    // The count is taken as written; decodeContainer calls this only after checking that the bytes
    // hold every declared item.
    const std::uint32_t count = readU32(bytes, array::NumItems);
    std::vector<std::uint32_t> items(count);
    for (std::size_t index = 0; index < count; ++index) {
        items[index] = readItem(bytes, listOffset + index * width, width);
    }
    return items;
}

// For one-value and range the fixed part is the whole container; for array and enumeration it ends
// where the item list starts.
std::size_t fixedLength(std::uint16_t conType) {
    switch (conType) {
        case TWON_ARRAY:
            return array::ItemList;
        case TWON_ENUMERATION:
            return enumeration::ItemList;
        case TWON_ONEVALUE:
            return onevalue::Size;
        case TWON_RANGE:
            return range::Size;
        default:
            return 0;
    }
}

}  // namespace

std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // Example: bytes 0x34 0x12 read as 0x1234.
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return readU16(bytes, offset) | static_cast<std::uint32_t>(readU16(bytes, offset + 2)) << 16;
}

void writeU16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFFu);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void writeU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    writeU16(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFFu));
    writeU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

Bytes encodeContainer(const CapabilityValue& value) {
    switch (value.conType) {
        case TWON_ARRAY:
            return encodeList(value, array::ItemList);
        case TWON_ENUMERATION: {
            Bytes bytes = encodeList(value, enumeration::ItemList);
            writeU32(bytes, enumeration::CurrentIndex, value.currentIndex);
            writeU32(bytes, enumeration::DefaultIndex, value.defaultIndex);
            return bytes;
        }
        case TWON_ONEVALUE: {
            Bytes bytes(onevalue::Size);
            writeU16(bytes, onevalue::ItemType, value.itemType);
            // An empty item list encodes as item 0 rather than reading past it.
            writeU32(bytes, onevalue::Item, value.items.empty() ? 0 : value.items.front());
            return bytes;
        }
        case TWON_RANGE: {
            Bytes bytes(range::Size);
            writeU16(bytes, range::ItemType, value.itemType);
            writeU32(bytes, range::MinValue, value.minValue);
            writeU32(bytes, range::MaxValue, value.maxValue);
            writeU32(bytes, range::StepSize, value.stepSize);
            writeU32(bytes, range::DefaultValue, value.defaultValue);
            writeU32(bytes, range::CurrentValue, value.currentValue);
            return bytes;
        }
        default:
            // An unknown kind encodes as no bytes.
            return {};
    }
}

std::optional<std::uint64_t> declaredLength(std::uint16_t conType,
                                            std::span<const std::uint8_t> bytes) {
    const std::size_t fixed = fixedLength(conType);
    // With fewer bytes than the fixed part, not even the item type and count can be read.
    if (fixed == 0 || bytes.size() < fixed) {
        return std::nullopt;
    }
    const std::size_t width = itemWidth(readU16(bytes, 0));
    if (width == 0) {
        return std::nullopt;
    }
    // One-value and range have no item list, so the fixed part is the whole length.
    if (itemListOffset(conType) == 0) {
        return fixed;
    }
    // The product is taken in 64 bits, so a NumItems near 2^32 cannot wrap. Example: an array of
    // TWTY_UINT32 with NumItems 3 declares array::ItemList + 12.
    return fixed + std::uint64_t{readU32(bytes, array::NumItems)} * width;
}

std::optional<CapabilityValue> decodeContainer(std::uint16_t conType,
                                               std::span<const std::uint8_t> bytes) {
    const auto length = declaredLength(conType, bytes);
    // Decoding goes on only when every declared byte is present.
    if (!length || *length > bytes.size()) {
        return std::nullopt;
    }
    CapabilityValue value;
    value.conType = conType;
    value.itemType = readU16(bytes, 0);
    switch (conType) {
        case TWON_ARRAY:
            value.items = decodeList(bytes, array::ItemList, value.itemType);
            break;
        case TWON_ENUMERATION:
            value.items = decodeList(bytes, enumeration::ItemList, value.itemType);
            value.currentIndex = readU32(bytes, enumeration::CurrentIndex);
            value.defaultIndex = readU32(bytes, enumeration::DefaultIndex);
            break;
        case TWON_ONEVALUE:
            // The one-value item is normalized, dropping bits beyond the item type's width. List
            // items are read at their width, and range fields are kept as sent.
            value.items = {normalizedItem(value.itemType, readU32(bytes, onevalue::Item))};
            break;
        // Only a range reaches this branch, as declaredLength has already refused every other
        // kind.
        default:
            value.minValue = readU32(bytes, range::MinValue);
            value.maxValue = readU32(bytes, range::MaxValue);
            value.stepSize = readU32(bytes, range::StepSize);
            value.defaultValue = readU32(bytes, range::DefaultValue);
            value.currentValue = readU32(bytes, range::CurrentValue);
            break;
    }
    return value;
}

void overwriteNumItems(Bytes& container, std::uint32_t numItems) {
    writeU32(container, array::NumItems, numItems);
}

void overwriteCurrentIndex(Bytes& container, std::uint32_t currentIndex) {
    writeU32(container, enumeration::CurrentIndex, currentIndex);
}

platform::GlobalHandle copyToGlobalMemory(const Bytes& bytes) {
    platform::GlobalHandle handle = platform::globalAlloc(bytes.size());
    if (handle == nullptr) {
        return nullptr;
    }
    if (void* memory = platform::globalLock(handle); memory != nullptr) {
        std::memcpy(memory, bytes.data(), bytes.size());
        platform::globalUnlock(handle);
        return handle;
    }
    // On a failed lock the block is freed, so a null result leaves nothing allocated.
    platform::globalFree(handle);
    return nullptr;
}

Bytes copyFromGlobalMemory(std::uint16_t conType, platform::GlobalHandle handle) {
    if (handle == nullptr) {
        return {};
    }
    const auto* memory = static_cast<const std::uint8_t*>(platform::globalLock(handle));
    if (memory == nullptr) {
        return {};
    }
    // The block's own size bounds the read. When a container declares more than its block holds,
    // only the block is copied, and decodeContainer then refuses those bytes as short.
    const std::span<const std::uint8_t> available(memory, platform::globalSize(handle));
    Bytes bytes;
    if (const auto length = declaredLength(conType, available)) {
        const auto kept =
            static_cast<std::size_t>(std::min<std::uint64_t>(*length, available.size()));
        bytes.assign(available.begin(), available.begin() + static_cast<std::ptrdiff_t>(kept));
    }
    // Unlocked on every path after a successful lock, including when declaredLength is empty and
    // nothing is kept.
    platform::globalUnlock(handle);
    return bytes;
}

Bytes readSentContainer(std::uint16_t conType, platform::GlobalHandle handle) {
    const std::size_t fixed = fixedLength(conType);
    if (handle == nullptr || fixed == 0) {
        return {};
    }
    const auto* memory = static_cast<const std::uint8_t*>(platform::globalLock(handle));
    if (memory == nullptr) {
        return {};
    }
    // The fixed part is read first because it alone gives the item type and count, and with them
    // the full length.
    Bytes bytes(memory, memory + fixed);
    const auto length = declaredLength(conType, bytes);
    // The count limit applies only to kinds with an item list, so the second read reaches at most
    // the fixed part plus kMostItemsSent items. Example: an array declaring one item more than the
    // limit yields empty bytes.
    const bool believable = length && (itemListOffset(conType) == 0 ||
                                       readU32(bytes, array::NumItems) <= kMostItemsSent);
    if (believable) {
        bytes.assign(memory, memory + *length);
    } else {
        bytes.clear();
    }
    platform::globalUnlock(handle);
    return bytes;
}

}  // namespace twain_source
