#pragma once
// Value lists: what a source offers for a capability (items or a range), the current value, and
// the change flags that tell the write-back which containers a list needs to send.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace twain {

enum class ListChange : std::uint8_t {
    ItemsChanged = 1,
    RangeChanged = 2,
    CurrentChanged = 4,
};

// The set of changes made to a list since it was last cleared; one byte, one bit per change.
class ChangeSet {
  public:
    constexpr ChangeSet() = default;
    constexpr ChangeSet(std::initializer_list<ListChange> changes) {
        for (ListChange change : changes) {
            add(change);
        }
    }

    constexpr void add(ListChange change) { bits_ |= static_cast<std::uint8_t>(change); }
    constexpr bool contains(ListChange change) const {
        return (bits_ & static_cast<std::uint8_t>(change)) != 0;
    }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr std::uint8_t bits() const { return bits_; }

    friend constexpr bool operator==(ChangeSet, ChangeSet) = default;

  private:
    std::uint8_t bits_ = 0;
};

// The part both lists share: a buffer of `Capacity` slots of `ItemSize` bytes, of which the
// first `Count` hold items. Items are kept as raw bytes so that `IndexOf` compares them byte for
// byte.
class TIEList {
  public:
    // The four virtual operations come first, in this order, in every list class.

    // Grows the buffer when it is too small (to at least twice its capacity) and sets the count;
    // slots beyond the old count hold no meaningful value until written. A negative count is
    // refused and changes nothing.
    virtual void SetCount(std::int32_t count);
    // Removes one item; the buffer shrinks to exactly the remaining items. An index outside
    // the items changes nothing.
    virtual void Delete(std::int32_t index);
    // Empties the list and its change flags.
    virtual void Clear();
    // Copies everything from another list of the same class; a null or foreign source changes
    // nothing.
    virtual void Assign(const TIEList* source);

    virtual ~TIEList() = default;
    TIEList(const TIEList&) = delete;
    TIEList& operator=(const TIEList&) = delete;

    std::int32_t Capacity() const { return capacity_; }
    std::int32_t Count() const { return count_; }
    std::int32_t ItemSize() const { return itemSize_; }

    ChangeSet Changed() const { return changed_; }
    void SetChanged(ChangeSet changed) { changed_ = changed; }

  protected:
    explicit TIEList(std::int32_t itemSize) : itemSize_(itemSize) {}

    bool holdsIndex(std::int32_t index) const { return index >= 0 && index < count_; }
    std::byte* slot(std::int32_t index);
    const std::byte* slot(std::int32_t index) const;
    void addChange(ListChange change) { changed_.add(change); }
    void resetItemSize(std::int32_t itemSize) { itemSize_ = itemSize; }

  private:
    void reallocate(std::int32_t capacity, std::int32_t itemsToKeep);

    std::int32_t capacity_ = 0;
    std::int32_t count_ = 0;
    std::int32_t itemSize_;
    std::vector<std::byte> items_;
    ChangeSet changed_;
};

// Items, range and current value of one value type.
template <typename Value>
class TypedList : public TIEList {
  public:
    void Clear() override;
    void Assign(const TIEList* source) override;

    // Appends a value and returns its index.
    std::int32_t Add(Value value);

    // The item at `index`; 0 for an index outside the items.
    Value Items(std::int32_t index) const;
    // Stores an item; an index outside the items changes nothing.
    void SetItems(std::int32_t index, Value value);

    // The first index whose item equals `value` byte for byte; -1 when there is none.
    std::int32_t IndexOf(Value value) const;

    Value RangeMin() const { return rangeMin_; }
    Value RangeMax() const { return rangeMax_; }
    Value RangeStep() const { return rangeStep_; }
    Value CurrentValue() const { return currentValue_; }

    void SetRangeMin(Value value);
    void SetRangeMax(Value value);
    void SetRangeStep(Value value);
    // Marks the current value changed only when the new value differs from the old one.
    void SetCurrentValue(Value value);

  protected:
    TypedList() : TIEList(static_cast<std::int32_t>(sizeof(Value))) {}

  private:
    Value rangeMin_{};
    Value rangeMax_{};
    Value rangeStep_{};
    Value currentValue_{};
};

// Lists of 16-bit integer capabilities, held as 32-bit integers.
class TIEIntegerList final : public TypedList<std::int32_t> {};

// Lists of TW_FIX32 capabilities, held as doubles.
class TIEDoubleList final : public TypedList<double> {};

extern template class TypedList<std::int32_t>;
extern template class TypedList<double>;

}  // namespace twain
