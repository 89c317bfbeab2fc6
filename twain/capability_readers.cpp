/*
 * Reads one capability from the open source with MSG_GET and decodes the returned container into
 * an integer or double list, or into a single value. receiveCapability takes the returned handle
 * into a GlobalContainer; readers then lock it and check each field with containsField before
 * reading it. The UInt16Items and Fix32Items policies supply the item width, the reader and the
 * one-value adjustment. The decode templates switch on the container kind that the source
 * reported.
 */
#include "twain/capability_readers.h"

#include <limits>
#include <optional>

#include "twain/container_bytes.h"
#include "twain/fix32.h"
#include "twain/global_container.h"
#include "twain/twain_constants.h"

namespace twain {
namespace {

// Used only for a negative one-value X or Y resolution.
constexpr double kResolutionFallback = 300.0;

// A container the source returned, with the kind the capability record named.
struct ReceivedContainer {
    std::uint16_t conType;
    GlobalContainer container;
};

std::optional<ReceivedContainer> receiveCapability(TIETwainSession& session,
                                                   std::uint16_t capability) {
    TW_CAPABILITY record{};
    if (!GetCapability(session, record, capability)) {
        return std::nullopt;
    }
    // ConType is the kind the source wrote into the record; the decoders trust it to choose the
    // byte layout.
    return ReceivedContainer{record.ConType, GlobalContainer::adopt(record.hContainer)};
}

// How one kind of list reads its values: unsigned 16-bit integers, or TW_FIX32 numbers.
// A 32-bit field (Item, MinValue and the like) is read the same way from its first bytes.
struct UInt16Items {
    using List = TIEIntegerList;
    // Bytes per item in an ItemList; for example, a three-item array of this kind spans 6 bytes.
    static constexpr std::size_t kWidth = 2;
    static constexpr bool kEmptyEnumerationSucceeds = true;

    static std::int32_t read(ConstContainerBytes bytes, std::size_t offset) {
        return readU16(bytes, offset);
    }
    // One-value integers are stored as read, with no fallback.
    static std::int32_t oneValueItem(std::uint16_t, std::int32_t item) { return item; }
};

struct Fix32Items {
    using List = TIEDoubleList;
    // One TW_FIX32 per item, so three items span 12 bytes.
    static constexpr std::size_t kWidth = 4;
    // An enumeration without items offers no value at all.
    static constexpr bool kEmptyEnumerationSucceeds = false;

    static double read(ConstContainerBytes bytes, std::size_t offset) {
        return Fix32ToDouble(readFix32(bytes, offset));
    }
    // A source that reports a negative resolution is taken to scan at 300 dpi.
    static double oneValueItem(std::uint16_t capability, double item) {
        // For example, a resolution of -75.5 becomes 300, while 0 is kept.
        const bool resolution = capability == ICAP_XRESOLUTION || capability == ICAP_YRESOLUTION;
        return resolution && !(item >= 0.0) ? kResolutionFallback : item;
    }
};

// The item count of an array or enumeration, when that many items lie inside the container
// and fit a list.
std::optional<std::int32_t> itemCount(ConstContainerBytes bytes, std::size_t numItemsOffset,
                                      std::size_t itemListOffset, std::size_t width) {
    // The header up to ItemList must fit before NumItems is read from it.
    if (!containsField(bytes, 0, itemListOffset)) {
        return std::nullopt;
    }
    const std::uint32_t numItems = readU32(bytes, numItemsOffset);
    // The count must fit int32 for list indices. Count times width, computed in 64 bits so it
    // cannot wrap, must fit after ItemList: NumItems 3 at width 4 needs 12 bytes there.
    if (numItems > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
        !containsField(bytes, itemListOffset, std::uint64_t{numItems} * width)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(numItems);
}

template <typename Items>
void readItems(typename Items::List& list, ConstContainerBytes bytes, std::size_t itemListOffset,
               std::int32_t count) {
    // The list is sized to the count before items are stored by index.
    list.SetCount(count);
    for (std::int32_t index = 0; index < count; ++index) {
        const std::size_t offset = itemListOffset + static_cast<std::size_t>(index) * Items::kWidth;
        list.SetItems(index, Items::read(bytes, offset));
    }
}

template <typename Items>
bool decodeArray(typename Items::List& list, ConstContainerBytes bytes) {
    const auto count = itemCount(bytes, array::NumItems, array::ItemList, Items::kWidth);
    if (!count) {
        return false;
    }
    // An array sets no current value; only its items are stored.
    readItems<Items>(list, bytes, array::ItemList, *count);
    return true;
}

template <typename Items>
bool decodeEnumeration(typename Items::List& list, ConstContainerBytes bytes) {
    const auto count =
        itemCount(bytes, enumeration::NumItems, enumeration::ItemList, Items::kWidth);
    if (!count) {
        return false;
    }
    // The count is set before the empty check, so an empty enumeration leaves a zero-length list,
    // whichever result it returns.
    list.SetCount(*count);
    if (*count == 0) {
        return Items::kEmptyEnumerationSucceeds;
    }
    readItems<Items>(list, bytes, enumeration::ItemList, *count);
    // An index that names no item leaves the current value at 0.
    const std::uint32_t currentIndex = readU32(bytes, enumeration::CurrentIndex);
    if (currentIndex < static_cast<std::uint32_t>(*count)) {
        list.SetCurrentValue(list.Items(static_cast<std::int32_t>(currentIndex)));
    }
    return true;
}

template <typename Items>
bool decodeOneValue(typename Items::List& list, ConstContainerBytes bytes,
                    std::uint16_t capability) {
    // Checking the whole one-value size covers the Item field read next.
    if (!containsField(bytes, 0, onevalue::Size)) {
        return false;
    }
    list.SetCount(1);
    // The single value is both the only item and the current value; a resolution's fallback is
    // applied before both are stored.
    list.SetItems(0, Items::oneValueItem(capability, Items::read(bytes, onevalue::Item)));
    list.SetCurrentValue(list.Items(0));
    return true;
}

template <typename Items>
bool decodeRange(typename Items::List& list, ConstContainerBytes bytes) {
    // No item count is involved: the four fixed fields lie within range::Size.
    if (!containsField(bytes, 0, range::Size)) {
        return false;
    }
    list.SetRangeMin(Items::read(bytes, range::MinValue));
    list.SetRangeMax(Items::read(bytes, range::MaxValue));
    list.SetRangeStep(Items::read(bytes, range::StepSize));
    list.SetCurrentValue(Items::read(bytes, range::CurrentValue));
    return true;
}

template <typename Items>
bool decodeList(typename Items::List& list, std::uint16_t conType, ConstContainerBytes bytes,
                std::uint16_t capability) {
    // Any other kind, TWON_DONTCARE16 included, decodes nothing and fails.
    switch (conType) {
        case TWON_ARRAY:
            return decodeArray<Items>(list, bytes);
        case TWON_ENUMERATION:
            return decodeEnumeration<Items>(list, bytes);
        case TWON_ONEVALUE:
            return decodeOneValue<Items>(list, bytes, capability);
        case TWON_RANGE:
            return decodeRange<Items>(list, bytes);
        default:
            return false;
    }
}

template <typename Items>
bool readList(TIETwainSession& session, typename Items::List& list, std::uint16_t capability) {
    auto received = receiveCapability(session, capability);
    if (!received) {
        return false;
    }
    // The list is cleared only after the source answered, so a failed MSG_GET leaves the caller's
    // list untouched. A lock or decode failure after this point does not restore it.
    list.Clear();
    const ContainerLock lock(received->container);
    return lock.locked() && decodeList<Items>(list, received->conType, lock.bytes(), capability);
}

// Reads the Item of a one-value container; any other kind is refused without being locked.
template <typename Store>
bool readOneValue(TIETwainSession& session, std::uint16_t capability, Store store) {
    auto received = receiveCapability(session, capability);
    if (!received || received->conType != TWON_ONEVALUE) {
        return false;
    }
    const ContainerLock lock(received->container);
    // store runs only once the Item lies inside the locked bytes, so the caller's value is left
    // unchanged by every failure.
    if (!containsField(lock.bytes(), 0, onevalue::Size)) {
        return false;
    }
    store(lock.bytes());
    return true;
}

}  // namespace

// ConType goes out as TWON_DONTCARE16 so that the source picks the kind. Success needs both a
// successful call and a non-null handle, because a source can answer success without a container.
bool GetCapability(TIETwainSession& session, TW_CAPABILITY& container, std::uint16_t capability) {
    container.Cap = capability;
    container.ConType = TWON_DONTCARE16;
    container.hContainer = nullptr;
    if (!IETW_DS(session, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &container)) {
        return false;
    }
    return container.hContainer != nullptr;
}

bool GetUINT16asInteger(TIETwainSession& session, TIEIntegerList& list, std::uint16_t capability) {
    return readList<UInt16Items>(session, list, capability);
}

bool GetFix32asDouble(TIETwainSession& session, TIEDoubleList& list, std::uint16_t capability) {
    return readList<Fix32Items>(session, list, capability);
}

// Unlike the one-value case of GetFix32asDouble, no resolution fallback applies here.
bool GetOneFIX32asDouble(TIETwainSession& session, double& value, std::uint16_t capability) {
    return readOneValue(session, capability, [&](ConstContainerBytes bytes) {
        value = Fix32ToDouble(readFix32(bytes, onevalue::Item));
    });
}

// Any nonzero 16-bit Item reads as true.
bool GetOneBool(TIETwainSession& session, bool& value, std::uint16_t capability) {
    return readOneValue(session, capability, [&](ConstContainerBytes bytes) {
        value = readU16(bytes, onevalue::Item) != 0;
    });
}

bool GetOneUINT16asInteger(TIETwainSession& session, std::int32_t& value,
                           std::uint16_t capability) {
    return readOneValue(session, capability,
                        [&](ConstContainerBytes bytes) { value = readU16(bytes, onevalue::Item); });
}

// The same 16 bits as GetOneUINT16asInteger, but sign-extended: 0xFFFF gives -1 here and 65535
// there.
bool GetOneINT16asInteger(TIETwainSession& session, std::int32_t& value, std::uint16_t capability) {
    return readOneValue(session, capability, [&](ConstContainerBytes bytes) {
        value = static_cast<std::int16_t>(readU16(bytes, onevalue::Item));
    });
}

// The cast makes a stored 0xFFFFFFFF read as -1.
bool GetOneINT32asInteger(TIETwainSession& session, std::int32_t& value, std::uint16_t capability) {
    return readOneValue(session, capability, [&](ConstContainerBytes bytes) {
        value = static_cast<std::int32_t>(readU32(bytes, onevalue::Item));
    });
}

}  // namespace twain
