/*
 * Checks the growable integer and double lists: how SetCount and Add grow the capacity, how Delete
 * and Clear shrink it, what indexes outside the list do, how IndexOf matches, and which calls set
 * which change flag. Lists are built with fill, which goes through Add, and read back with
 * itemsOf, which goes through Count and Items, so the helpers use only the lists' public calls.
 */
#include "twain/value_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace twain {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename List, typename Value>
void fill(List& list, const std::vector<Value>& values) {
    for (Value value : values) {
        list.Add(value);
    }
}

template <typename List>
auto itemsOf(const List& list) {
    // decltype(list.Items(0)) is std::int32_t for an integer list and double for a double list, so
    // the result compares directly with a vector of that type; only indexes below Count are read.
    std::vector<decltype(list.Items(0))> items;
    for (std::int32_t index = 0; index < list.Count(); ++index) {
        items.push_back(list.Items(index));
    }
    return items;
}

TEST(ValueListTest, NewListsAreEmptyWithTheirItemSize) {
    TIEIntegerList integers;
    TIEDoubleList doubles;
    EXPECT_EQ(integers.ItemSize(), 4);
    EXPECT_EQ(doubles.ItemSize(), 8);
    // Capacity, Count and Changed are reached through the common TIEList base, so both kinds are
    // checked through one pointer type.
    for (const TIEList* list :
         {static_cast<const TIEList*>(&integers), static_cast<const TIEList*>(&doubles)}) {
        EXPECT_EQ(list->Capacity(), 0);
        EXPECT_EQ(list->Count(), 0);
        EXPECT_TRUE(list->Changed().empty());
    }
    EXPECT_EQ(doubles.CurrentValue(), 0.0);
    EXPECT_EQ(integers.RangeMax(), 0);
}

TEST(ValueListTest, SetCountGrowsToTheLargerOfTwiceTheCapacityAndTheCount) {
    struct Step {
        std::int32_t count;
        std::int32_t expectedCapacity;
    };
    // Growth takes max(2 × capacity, count): 0 → 3 by max(0, 3), 3 → 6 by max(6, 4), 5 and 2 then
    // fit, 6 → 12 by max(12, 7), 12 → 30 by max(24, 30); lowering the count, even to 0, never
    // lowers the capacity.
    const Step steps[] = {{3, 3}, {4, 6}, {5, 6}, {2, 6}, {7, 12}, {30, 30}, {0, 30}};
    TIEIntegerList list;
    for (const Step& step : steps) {
        list.SetCount(step.count);
        EXPECT_EQ(list.Count(), step.count) << "SetCount(" << step.count << ")";
        EXPECT_EQ(list.Capacity(), step.expectedCapacity) << "SetCount(" << step.count << ")";
    }
}

TEST(ValueListTest, GrowingKeepsTheItemsAlreadyHeld) {
    TIEDoubleList list;
    fill(list, std::vector<double>{1.5, -2.25, 3.0});
    // The capacity of 3 must grow here, and the three held values must be carried into the larger
    // storage.
    list.SetCount(10);
    EXPECT_EQ(list.Items(0), 1.5);
    EXPECT_EQ(list.Items(1), -2.25);
    EXPECT_EQ(list.Items(2), 3.0);
}

TEST(ValueListTest, AddDoublesTheCapacityAndReturnsTheIndex) {
    TIEIntegerList list;
    // Add grows as SetCount would for a count one higher: 0 → 1, 1 → 2, 2 → 4, no growth at the
    // fourth item, 4 → 8 at the fifth.
    const std::int32_t expectedCapacities[] = {1, 2, 4, 4, 8};
    for (std::int32_t index = 0; index < 5; ++index) {
        EXPECT_EQ(list.Add(10 * index), index);
        EXPECT_EQ(list.Capacity(), expectedCapacities[index]);
    }
    EXPECT_EQ(itemsOf(list), (std::vector<std::int32_t>{0, 10, 20, 30, 40}));
    EXPECT_EQ(list.Changed(), ChangeSet{ListChange::ItemsChanged});
}

TEST(ValueListTest, SetCountMarksItemsChangedEvenWithoutChange) {
    TIEIntegerList list;
    // The count is already 0, yet ItemsChanged is still set.
    list.SetCount(0);
    EXPECT_EQ(list.Changed(), ChangeSet{ListChange::ItemsChanged});
}

TEST(ValueListTest, NegativeCountIsRefused) {
    TIEIntegerList list;
    fill(list, std::vector<std::int32_t>{1, 2});
    // Clears the flags left by the two Adds, so any flag afterwards can only come from
    // SetCount(-1).
    list.SetChanged({});
    list.SetCount(-1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Capacity(), 2);
    EXPECT_TRUE(list.Changed().empty());
}

TEST(ValueListTest, DeleteClosesUpAndShrinksTheCapacityToTheRemainingItems) {
    struct Case {
        std::int32_t index;
        std::vector<std::int32_t> expectedItems;
        std::int32_t expectedCapacity;
        bool expectChanged;
    };
    // Three Adds leave a capacity of 4; a valid Delete brings the capacity down to the two items
    // left, while -1 and 3 fall outside and leave items, capacity 4 and flags unchanged.
    const Case cases[] = {
        {0, {20, 30}, 2, true},       {1, {10, 30}, 2, true},      {2, {10, 20}, 2, true},
        {-1, {10, 20, 30}, 4, false}, {3, {10, 20, 30}, 4, false},
    };
    for (const Case& c : cases) {
        TIEIntegerList list;
        fill(list, std::vector<std::int32_t>{10, 20, 30});
        ASSERT_EQ(list.Capacity(), 4);
        list.SetChanged({});
        list.Delete(c.index);
        EXPECT_EQ(itemsOf(list), c.expectedItems) << "Delete(" << c.index << ")";
        EXPECT_EQ(list.Capacity(), c.expectedCapacity) << "Delete(" << c.index << ")";
        EXPECT_EQ(list.Changed().contains(ListChange::ItemsChanged), c.expectChanged)
            << "Delete(" << c.index << ")";
    }
}

TEST(ValueListTest, DeletingTheLastItemLeavesNoCapacity) {
    TIEDoubleList list;
    list.Add(1.0);
    // Going down to zero items frees the capacity as well.
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(ValueListTest, ClearEmptiesItemsRangeCurrentValueAndChangeFlags) {
    TIEDoubleList list;
    fill(list, std::vector<double>{1.0, 2.0});
    list.SetRangeMin(1.0);
    list.SetRangeMax(9.0);
    list.SetRangeStep(0.5);
    list.SetCurrentValue(2.0);
    // Clear resets everything except the item size, which belongs to the list's kind, and it
    // clears the change flags rather than setting them.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.ItemSize(), 8);
    EXPECT_EQ(list.RangeMin(), 0.0);
    EXPECT_EQ(list.RangeMax(), 0.0);
    EXPECT_EQ(list.RangeStep(), 0.0);
    EXPECT_EQ(list.CurrentValue(), 0.0);
    EXPECT_TRUE(list.Changed().empty());
}

TEST(ValueListTest, ItemsOutsideTheListReadAsZeroAndIgnoreWrites) {
    TIEIntegerList list;
    fill(list, std::vector<std::int32_t>{7, 8});
    list.SetChanged({});
    // The int32 maximum checks that the bound holds at the top of the range too.
    for (std::int32_t index : {-1, 2, std::numeric_limits<std::int32_t>::max()}) {
        EXPECT_EQ(list.Items(index), 0) << index;
        list.SetItems(index, 99);
    }
    EXPECT_EQ(itemsOf(list), (std::vector<std::int32_t>{7, 8}));
    EXPECT_TRUE(list.Changed().empty());
    // A write inside the list is the only one here that sets ItemsChanged.
    list.SetItems(1, 9);
    EXPECT_EQ(list.Items(1), 9);
    EXPECT_EQ(list.Changed(), ChangeSet{ListChange::ItemsChanged});
}

TEST(ValueListTest, IndexOfComparesDoublesByteForByte) {
    TIEDoubleList list;
    // 0.0 sits at indexes 1 and 4, and IndexOf returns the first.
    fill(list, std::vector<double>{1.0, 0.0, kNaN, 2.0, 0.0});
    EXPECT_EQ(list.IndexOf(0.0), 1);
    EXPECT_EQ(list.IndexOf(-0.0), -1);  // equal as numbers, different as bytes
    EXPECT_EQ(list.IndexOf(kNaN), 2);   // unequal as numbers, same bytes
    EXPECT_EQ(list.IndexOf(2.0), 3);
    EXPECT_EQ(list.IndexOf(3.0), -1);
}

TEST(ValueListTest, IndexOfLooksOnlyAtHeldItems) {
    TIEIntegerList list;
    fill(list, std::vector<std::int32_t>{5, 6, 7});
    list.SetCount(1);  // the slots beyond the count still hold 6 and 7
    // IndexOf stops at Count, so the 6 still stored in slot 1 is not found.
    EXPECT_EQ(list.IndexOf(5), 0);
    EXPECT_EQ(list.IndexOf(6), -1);
}

TEST(ValueListTest, CurrentValueIsMarkedChangedOnlyWhenItDiffers) {
    struct Case {
        double before;
        double assigned;
        bool expectChanged;
        double expectedValue;
    };
    // Assigning -0.0 over 0.0, or NaN over any value, is neither flagged nor stored, so those
    // cases expect the earlier value to stay; in these cases only a numerically different ordinary
    // value marks CurrentChanged.
    const Case cases[] = {
        {0.0, 0.0, false, 0.0},  {0.0, 1.5, true, 1.5},   {1.5, 1.5, false, 1.5},
        {0.0, -0.0, false, 0.0}, {0.0, kNaN, false, 0.0}, {2.0, kNaN, false, 2.0},
        {-3.0, 3.0, true, 3.0},
    };
    for (const Case& c : cases) {
        TIEDoubleList list;
        // The first assignment sets the starting value and its flags are then cleared, so only the
        // second one is judged.
        list.SetCurrentValue(c.before);
        list.SetChanged({});
        list.SetCurrentValue(c.assigned);
        EXPECT_EQ(list.Changed().contains(ListChange::CurrentChanged), c.expectChanged)
            << c.before << " -> " << c.assigned;
        EXPECT_EQ(list.CurrentValue(), c.expectedValue) << c.before << " -> " << c.assigned;
    }
}

TEST(ValueListTest, IntegerCurrentValueIsMarkedChangedOnlyWhenItDiffers) {
    TIEIntegerList list;
    list.SetCurrentValue(0);
    EXPECT_TRUE(list.Changed().empty());
    list.SetCurrentValue(-1);
    EXPECT_EQ(list.Changed(), ChangeSet{ListChange::CurrentChanged});
    EXPECT_EQ(list.CurrentValue(), -1);
}

TEST(ValueListTest, RangeSettersAlwaysMarkTheRangeChanged) {
    using Setter = void (TIEDoubleList::*)(double);
    for (Setter setter :
         {&TIEDoubleList::SetRangeMin, &TIEDoubleList::SetRangeMax, &TIEDoubleList::SetRangeStep}) {
        TIEDoubleList list;
        (list.*setter)(0.0);  // the value it already holds
        EXPECT_EQ(list.Changed(), ChangeSet{ListChange::RangeChanged});
    }
}

TEST(ValueListTest, AssignCopiesAListOfTheSameClass) {
    TIEIntegerList source;
    fill(source, std::vector<std::int32_t>{4, 5, 6});
    source.SetRangeMin(1);
    source.SetRangeMax(2);
    source.SetRangeStep(3);
    source.SetCurrentValue(5);
    TIEIntegerList copy;
    // The 99 already in copy must be replaced, not kept beside the copied items.
    copy.Add(99);
    copy.Assign(&source);
    EXPECT_EQ(itemsOf(copy), (std::vector<std::int32_t>{4, 5, 6}));
    EXPECT_EQ(copy.RangeMin(), 1);
    EXPECT_EQ(copy.RangeMax(), 2);
    EXPECT_EQ(copy.RangeStep(), 3);
    EXPECT_EQ(copy.CurrentValue(), 5);
    // Change flags are copied too, so copy ends with the source's flags, not its own.
    EXPECT_EQ(copy.Changed(), source.Changed());
}

TEST(ValueListTest, AssignFromNothingOrAnotherClassChangesNothing) {
    TIEDoubleList other;
    fill(other, std::vector<double>{1.0, 2.0});
    TIEIntegerList list;
    list.Add(3);
    list.SetChanged({});
    // Neither nullptr nor a list of the other kind may touch the item, the item size or the
    // cleared flags.
    list.Assign(nullptr);
    list.Assign(&other);
    EXPECT_EQ(itemsOf(list), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(list.ItemSize(), 4);
    EXPECT_TRUE(list.Changed().empty());
}

TEST(ValueListTest, ChangeFlagsHaveTheirBitValues) {
    // Each flag has its own bit in bits().
    EXPECT_EQ((ChangeSet{ListChange::ItemsChanged}.bits()), 1);
    EXPECT_EQ((ChangeSet{ListChange::RangeChanged}.bits()), 2);
    EXPECT_EQ((ChangeSet{ListChange::CurrentChanged}.bits()), 4);
}

}  // namespace
}  // namespace twain
