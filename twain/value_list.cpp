/*
 * Keeps list items as raw bytes in a vector of capacity times item size, with a count of slots in
 * use and a set of change flags. TIEList owns the buffer: SetCount grows it and Delete rebuilds it
 * to exactly the remaining items, both marking ItemsChanged, while Clear and Assign reset or copy
 * everything including the flags. TypedList moves one Value per slot with memcpy through slot()
 * and keeps a range and current value beside the items, each setter marking its own flag. Only the
 * int32 and double lists exist, through the explicit instantiations at the end.
 */
#include "twain/value_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <typeinfo>

namespace twain {
namespace {

// Capacity is an int32, so growth stops at that type's largest value.
constexpr std::int64_t kLargestCapacity = std::numeric_limits<std::int32_t>::max();

bool sameValue(std::int32_t a, std::int32_t b) {
    return a == b;
}

// A comparison that involves a not-a-number value counts as equal, so assigning NaN never marks
// the current value changed.
bool sameValue(double a, double b) {
    return std::isnan(a) || std::isnan(b) || a == b;
}

}  // namespace

void TIEList::SetCount(std::int32_t count) {
    if (count < 0) {
        return;
    }
    if (capacity_ < count) {
        // Doubling is done in 64 bits so it cannot overflow int32; capacity 3 and count 4 give 6,
        // and capacity 0 and count 1 give 1. The items up to the old count are kept.
        const std::int64_t grown = std::max<std::int64_t>(2 * std::int64_t{capacity_}, count);
        reallocate(static_cast<std::int32_t>(std::min(grown, kLargestCapacity)), count_);
    }
    // A smaller count keeps the buffer and its bytes; only the count drops.
    count_ = count;
    addChange(ListChange::ItemsChanged);
}

void TIEList::Delete(std::int32_t index) {
    if (!holdsIndex(index)) {
        return;
    }
    // Builds a new buffer of exactly one item fewer, copying the bytes before the index and those
    // after the removed slot; with count 4, index 1 and item size 4, 4 bytes before and 8 after
    // are kept.
    const auto size = static_cast<std::size_t>(itemSize_);
    const auto before = static_cast<std::size_t>(index) * size;
    const auto after = static_cast<std::size_t>(count_ - index - 1) * size;
    std::vector<std::byte> remaining(before + after);
    std::copy_n(items_.begin(), before, remaining.begin());
    std::copy_n(items_.begin() + static_cast<std::ptrdiff_t>(before + size), after,
                remaining.begin() + static_cast<std::ptrdiff_t>(before));
    items_ = std::move(remaining);
    count_ -= 1;
    capacity_ = count_;
    addChange(ListChange::ItemsChanged);
}

void TIEList::Clear() {
    // Swapping with an empty vector releases the memory, not only the size.
    std::vector<std::byte>().swap(items_);
    capacity_ = 0;
    count_ = 0;
    changed_ = {};
}

void TIEList::Assign(const TIEList* source) {
    if (source == nullptr || typeid(*source) != typeid(*this)) {
        return;
    }
    count_ = source->count_;
    capacity_ = source->count_;
    itemSize_ = source->itemSize_;
    changed_ = source->changed_;
    // Only the source's used items are copied, so capacity equals count afterwards.
    items_.assign(source->items_.begin(),
                  source->items_.begin() + static_cast<std::ptrdiff_t>(count_) * itemSize_);
}

std::byte* TIEList::slot(std::int32_t index) {
    return items_.data() + static_cast<std::ptrdiff_t>(index) * itemSize_;
}

const std::byte* TIEList::slot(std::int32_t index) const {
    return items_.data() + static_cast<std::ptrdiff_t>(index) * itemSize_;
}

void TIEList::reallocate(std::int32_t capacity, std::int32_t itemsToKeep) {
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(capacity) * static_cast<std::uint64_t>(itemSize_);
    if (bytes > items_.max_size()) {
        throw std::bad_alloc();
    }
    std::vector<std::byte> fresh(static_cast<std::size_t>(bytes));
    std::copy_n(items_.begin(), static_cast<std::ptrdiff_t>(itemsToKeep) * itemSize_,
                fresh.begin());
    items_ = std::move(fresh);
    capacity_ = capacity;
}

template <typename Value>
void TypedList<Value>::Clear() {
    TIEList::Clear();
    rangeMin_ = Value{};
    rangeMax_ = Value{};
    rangeStep_ = Value{};
    currentValue_ = Value{};
    // The base Clear leaves the item size alone; this sets it back to one Value per slot.
    resetItemSize(static_cast<std::int32_t>(sizeof(Value)));
}

template <typename Value>
void TypedList<Value>::Assign(const TIEList* source) {
    // The cast gives access to the range fields; the typeid check also refuses another class
    // derived from the same TypedList.
    const auto* same = dynamic_cast<const TypedList*>(source);
    if (same == nullptr || typeid(*source) != typeid(*this)) {
        return;
    }
    TIEList::Assign(source);
    rangeMin_ = same->rangeMin_;
    rangeMax_ = same->rangeMax_;
    rangeStep_ = same->rangeStep_;
    currentValue_ = same->currentValue_;
}

template <typename Value>
std::int32_t TypedList<Value>::Add(Value value) {
    // The slot pointer is taken only after SetCount, because growing replaces the buffer; SetCount
    // also marks ItemsChanged.
    const std::int32_t index = Count();
    SetCount(index + 1);
    std::memcpy(slot(index), &value, sizeof(Value));
    return index;
}

template <typename Value>
Value TypedList<Value>::Items(std::int32_t index) const {
    Value value{};
    if (holdsIndex(index)) {
        std::memcpy(&value, slot(index), sizeof(Value));
    }
    return value;
}

template <typename Value>
void TypedList<Value>::SetItems(std::int32_t index, Value value) {
    if (!holdsIndex(index)) {
        return;
    }
    std::memcpy(slot(index), &value, sizeof(Value));
    addChange(ListChange::ItemsChanged);
}

template <typename Value>
std::int32_t TypedList<Value>::IndexOf(Value value) const {
    for (std::int32_t index = 0; index < Count(); ++index) {
        // Bytes are compared, so for doubles 0.0 and -0.0 do not match, while a NaN matches one
        // with the same bits.
        if (std::memcmp(slot(index), &value, sizeof(Value)) == 0) {
            return index;
        }
    }
    return -1;
}

template <typename Value>
void TypedList<Value>::SetRangeMin(Value value) {
    rangeMin_ = value;
    addChange(ListChange::RangeChanged);
}

template <typename Value>
void TypedList<Value>::SetRangeMax(Value value) {
    rangeMax_ = value;
    addChange(ListChange::RangeChanged);
}

template <typename Value>
void TypedList<Value>::SetRangeStep(Value value) {
    rangeStep_ = value;
    addChange(ListChange::RangeChanged);
}

template <typename Value>
void TypedList<Value>::SetCurrentValue(Value value) {
    if (sameValue(currentValue_, value)) {
        return;
    }
    currentValue_ = value;
    addChange(ListChange::CurrentChanged);
}

// The member definitions live in this file, so these two types are the only ones usable; the
// header's extern declarations match them.
template class TypedList<std::int32_t>;
template class TypedList<double>;

}  // namespace twain
