/*
 * Builds TWAIN containers in newly allocated global memory and sends them with MSG_SET: one-values
 * for single settings, and enumerations, one-values or ranges for value lists. Every public setter
 * first probes the capability with a MSG_GET and sends nothing when that fails. sendContainer
 * allocates, locks, fills, unlocks and, after the call, frees each container. The list setters
 * pick their containers from the list's change flags, while UInt16Items and Fix32Items supply each
 * list kind's item type, width and encoding.
 */
#include "twain/capability_writers.h"

#include "twain/capability_readers.h"
#include "twain/container_bytes.h"
#include "twain/fix32.h"
#include "twain/global_container.h"
#include "twain/twain_constants.h"

namespace twain {
namespace {

// The enumeration is sent two bytes larger than its fixed fields and items need; the extra
// bytes stay zero.
constexpr std::uint64_t kEnumerationHeaderSize = 16;

enum class SendOutcome { Accepted, Refused, NotSent };

// Asks the source for the capability, to learn whether it takes it at all, and gives the
// container of the answer back at once.
bool probe(TIETwainSession& session, std::uint16_t capability) {
    TW_CAPABILITY record{};
    if (!GetCapability(session, record, capability)) {
        return false;
    }
    // The answer's container is adopted at once, so it is freed on return; only the fact that the
    // source answered is kept.
    const GlobalContainer answer = GlobalContainer::adopt(record.hContainer);
    return true;
}

// One MSG_SET with a zero-filled container of `size` bytes that `fill` writes into. The source
// does not take the container over: it is freed after the call, whatever happened.
template <typename Fill>
SendOutcome sendContainer(TIETwainSession& session, std::uint16_t capability, std::uint16_t conType,
                          std::uint64_t size, Fill fill) {
    // NotSent comes only from a failed lock, and then no MSG_SET is made.
    const GlobalContainer container = GlobalContainer::allocate(size);
    {
        // The lock's scope ends before MSG_SET, so the source receives an unlocked handle.
        const ContainerLock lock(container);
        if (!lock.locked()) {
            return SendOutcome::NotSent;
        }
        fill(lock.bytes());
    }
    TW_CAPABILITY record{capability, conType, container.handle()};
    return IETW_DS(session, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &record) ? SendOutcome::Accepted
                                                                          : SendOutcome::Refused;
}

template <typename FillItem>
SendOutcome sendOneValue(TIETwainSession& session, std::uint16_t capability, std::uint16_t itemType,
                         FillItem fillItem) {
    // ItemType is written here for every one-value, so each fill only writes the item.
    return sendContainer(session, capability, TWON_ONEVALUE, onevalue::Size,
                         [&](ContainerBytes bytes) {
                             writeU16(bytes, onevalue::ItemType, itemType);
                             fillItem(bytes);
                         });
}

template <typename FillItem>
bool setOneValue(TIETwainSession& session, std::uint16_t capability, std::uint16_t itemType,
                 FillItem fillItem) {
    if (!probe(session, capability)) {
        return false;
    }
    // Only an accepted MSG_SET counts; a refused or unsent container gives false.
    return sendOneValue(session, capability, itemType, fillItem) == SendOutcome::Accepted;
}

bool setOneItem(TIETwainSession& session, std::uint16_t capability, std::uint16_t itemType,
                std::uint32_t item) {
    // The item is written as four bytes. The callers pass narrower types already cut to their
    // width, so the upper bytes stay zero.
    return setOneValue(session, capability, itemType,
                       [&](ContainerBytes bytes) { writeU32(bytes, onevalue::Item, item); });
}

// How one kind of list writes its values. Items take their item width; a 32-bit field takes
// its four bytes.
struct UInt16Items {
    using List = TIEIntegerList;
    static constexpr std::uint16_t kItemType = TWTY_UINT16;
    static constexpr std::size_t kWidth = 2;
    // Integer lists never send a range, even when RangeChanged is set.
    static constexpr bool kSendsRange = false;

    static void writeItem(ContainerBytes bytes, std::size_t offset, std::int32_t value) {
        writeU16(bytes, offset, static_cast<std::uint16_t>(value));
    }
    // The whole 32-bit value goes out, not only its low 16 bits.
    static void writeField(ContainerBytes bytes, std::size_t offset, std::int32_t value) {
        // So a current value of 70000 goes out as 70000 in the one-value, while as an enumeration
        // item it would carry only 4464.
        writeU32(bytes, offset, static_cast<std::uint32_t>(value));
    }
};

struct Fix32Items {
    using List = TIEDoubleList;
    static constexpr std::uint16_t kItemType = TWTY_FIX32;
    static constexpr std::size_t kWidth = 4;
    static constexpr bool kSendsRange = true;

    static void writeItem(ContainerBytes bytes, std::size_t offset, double value) {
        // Items and fields share one encoding: four bytes from DoubleToFix32.
        writeFix32(bytes, offset, DoubleToFix32(value));
    }
    static void writeField(ContainerBytes bytes, std::size_t offset, double value) {
        writeFix32(bytes, offset, DoubleToFix32(value));
    }
};

// The items, with the index of the current value among them (0xFFFFFFFF when it is not one of
// them).
template <typename Items>
SendOutcome sendEnumeration(TIETwainSession& session, const typename Items::List& list,
                            std::uint16_t capability) {
    // Three UINT16 items make 16 + 3 × 2 = 22 bytes, and three FIX32 items make 16 + 12 = 28.
    const std::uint64_t size =
        kEnumerationHeaderSize + static_cast<std::uint64_t>(list.Count()) * Items::kWidth;
    return sendContainer(session, capability, TWON_ENUMERATION, size, [&](ContainerBytes bytes) {
        writeU16(bytes, enumeration::ItemType, Items::kItemType);
        writeU32(bytes, enumeration::NumItems, static_cast<std::uint32_t>(list.Count()));
        writeU32(bytes, enumeration::CurrentIndex,
                 static_cast<std::uint32_t>(list.IndexOf(list.CurrentValue())));
        // Items go out in list order, each at ItemList plus its index times the width, so item 2
        // of a FIX32 list sits 8 bytes into the item list.
        for (std::int32_t index = 0; index < list.Count(); ++index) {
            const std::size_t offset =
                enumeration::ItemList + static_cast<std::size_t>(index) * Items::kWidth;
            Items::writeItem(bytes, offset, list.Items(index));
        }
    });
}

template <typename Items>
SendOutcome sendCurrentValue(TIETwainSession& session, const typename Items::List& list,
                             std::uint16_t capability) {
    return sendOneValue(session, capability, Items::kItemType, [&](ContainerBytes bytes) {
        Items::writeField(bytes, onevalue::Item, list.CurrentValue());
    });
}

template <typename Items>
SendOutcome sendRange(TIETwainSession& session, const typename Items::List& list,
                      std::uint16_t capability) {
    return sendContainer(session, capability, TWON_RANGE, range::Size, [&](ContainerBytes bytes) {
        writeU16(bytes, range::ItemType, Items::kItemType);
        Items::writeField(bytes, range::MinValue, list.RangeMin());
        Items::writeField(bytes, range::MaxValue, list.RangeMax());
        Items::writeField(bytes, range::StepSize, list.RangeStep());
        Items::writeField(bytes, range::CurrentValue, list.CurrentValue());
    });
}

template <typename Items>
bool setList(TIETwainSession& session, const typename Items::List& list, std::uint16_t capability) {
    if (!probe(session, capability)) {
        return false;
    }
    // Sends up to three containers in a fixed order: the enumeration, then the current value,
    // then, for FIX32 lists only, the range. Each later container needs only the earlier one to
    // have been sent, not accepted, and the result is that of the last send. With no matching flag
    // nothing is sent and the result is true.
    const ChangeSet changed = list.Changed();
    SendOutcome last = SendOutcome::Accepted;
    if (changed.contains(ListChange::ItemsChanged)) {
        last = sendEnumeration<Items>(session, list, capability);
    }
    if (last != SendOutcome::NotSent && changed.contains(ListChange::CurrentChanged)) {
        last = sendCurrentValue<Items>(session, list, capability);
    }
    if constexpr (Items::kSendsRange) {
        if (last != SendOutcome::NotSent && changed.contains(ListChange::RangeChanged)) {
            last = sendRange<Items>(session, list, capability);
        }
    }
    return last == SendOutcome::Accepted;
}

}  // namespace

bool SetOnBoolCapability(TIETwainSession& session, bool value, std::uint16_t capability) {
    return setOneItem(session, capability, TWTY_BOOL, value ? 1u : 0u);
}

// Unlike the other setters, this one takes the capability before the value.
bool SetOneDoubleAsFIX32Capability(TIETwainSession& session, std::uint16_t capability,
                                   double value) {
    return setOneValue(session, capability, TWTY_FIX32, [&](ContainerBytes bytes) {
        writeFix32(bytes, onevalue::Item, DoubleToFix32(value));
    });
}

bool SetOneUINT16Capability(TIETwainSession& session, std::int32_t value,
                            std::uint16_t capability) {
    // Only the low 16 bits go out, so 70000 is sent as 4464 and -1 as 65535.
    return setOneItem(session, capability, TWTY_UINT16, static_cast<std::uint16_t>(value));
}

// The low 16 bits carry the value; the upper 16 stay 0, also for a negative value.
bool SetOneINT16Capability(TIETwainSession& session, std::int32_t value, std::uint16_t capability) {
    return setOneItem(session, capability, TWTY_INT16, static_cast<std::uint16_t>(value));
}

bool SetOneINT32Capability(TIETwainSession& session, std::int32_t value, std::uint16_t capability) {
    // -2 goes out as 0xFFFFFFFE, its two's-complement bits.
    return setOneItem(session, capability, TWTY_INT32, static_cast<std::uint32_t>(value));
}

bool SetIntegerAsUINT16Capability(TIETwainSession& session, const TIEIntegerList& list,
                                  std::uint16_t capability) {
    return setList<UInt16Items>(session, list, capability);
}

bool SetDoubleAsFIX32Capability(TIETwainSession& session, const TIEDoubleList& list,
                                std::uint16_t capability) {
    return setList<Fix32Items>(session, list, capability);
}

}  // namespace twain
