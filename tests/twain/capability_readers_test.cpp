/*
 * Tests the capability readers, which send one MSG_GET to the simulated source and decode the
 * returned container into a TIEIntegerList, a TIEDoubleList or a single value. Each table row
 * gives a source script, built with capLine and sometimes a getFaultLine fault, with the result,
 * items, current value, change flags and range the reader must leave. Lists are prefilled with a
 * sentinel, so a row can tell an untouched list from one the reader emptied. The one-value readers
 * are wrapped by asDouble so that one table covers every item type.
 */
#include "twain/capability_readers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "open_source_fixture.h"
#include "platform/global_memory.h"

namespace capability_tests {
namespace {

using namespace twain;

// The change flags a row expects the reader to raise; kNoChange means the cleared flags that
// prefill left must stay cleared.
constexpr ChangeSet kNoChange{};
constexpr ChangeSet kItems{ListChange::ItemsChanged};
constexpr ChangeSet kItemsCurrent{ListChange::ItemsChanged, ListChange::CurrentChanged};
constexpr ChangeSet kRangeCurrent{ListChange::RangeChanged, ListChange::CurrentChanged};

// What a target list holds before a read: a failed MSG_GET must leave exactly this.
constexpr std::int32_t kSentinel = 42;

// Makes the sentinel the only item and the current value, then clears the flags so that any flag
// seen afterwards was raised by the reader.
template <typename List>
void prefill(List& list) {
    list.Add(kSentinel);
    list.SetCurrentValue(kSentinel);
    list.SetChanged({});
}

// Copies the items by index into a vector whose element type follows Items, so one helper serves
// both integer and double lists.
template <typename List>
auto itemsOf(const List& list) {
    std::vector<decltype(list.Items(0))> items;
    for (std::int32_t index = 0; index < list.Count(); ++index) {
        items.push_back(list.Items(index));
    }
    return items;
}

using CapabilityReadersTest = OpenSource;

TEST_F(CapabilityReadersTest, GetCapabilityHandsOverTheSourcesContainer) {
    open(capLine(ICAP_UNITS, "onevalue uint16 2"));
    TW_CAPABILITY container{};
    ASSERT_TRUE(GetCapability(session_, container, ICAP_UNITS));
    EXPECT_EQ(container.Cap, ICAP_UNITS);
    EXPECT_EQ(container.ConType, TWON_ONEVALUE);
    // The handle lies unaligned in the packed record: copied out, never referred to in place.
    void* const handle = container.hContainer;
    ASSERT_NE(handle, nullptr);
    // The caller owns the container handle once GetCapability succeeds, so the test frees it
    // itself.
    platform::globalFree(handle);
    const auto calls = trace();
    // Exactly one call: a DG_CONTROL MSG_GET addressed to the source named kProductName.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].dg, DG_CONTROL);
    EXPECT_EQ(calls[0].msg, MSG_GET);
    EXPECT_EQ(calls[0].destination, kProductName);
}

TEST_F(CapabilityReadersTest, GetCapabilityFailsWithoutAContainer) {
    struct Case {
        std::string fault;
        std::uint16_t lastReturnCode;
    };
    const Case cases[] = {{"rc TWRC_FAILURE", TWRC_FAILURE},
                          {"rc TWRC_CHECKSTATUS", TWRC_CHECKSTATUS},
                          {"nocontainer", TWRC_SUCCESS}};
    // A refused MSG_GET and a success without a handle both fail. lastReturnCode keeps the
    // source's own code, so the nocontainer case still shows TWRC_SUCCESS.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        open(capLine(ICAP_UNITS, "onevalue uint16 2") + getFaultLine(ICAP_UNITS, c.fault));
        TW_CAPABILITY container{};
        EXPECT_FALSE(GetCapability(session_, container, ICAP_UNITS));
        void* const handle = container.hContainer;
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(session_.lastReturnCode, c.lastReturnCode);
        close();
    }
}

// One row for GetUINT16asInteger; the range fields default to 0 because only the range rows fill
// them.
struct IntegerListCase {
    const char* name;
    std::string source;
    bool expectedResult;
    std::vector<std::int32_t> expectedItems;
    std::int32_t expectedCurrent;
    ChangeSet expectedChanged;
    std::int32_t expectedRangeMin = 0;
    std::int32_t expectedRangeMax = 0;
    std::int32_t expectedRangeStep = 0;
};

// Three-item enumeration with current index 1, shared by the first row and by several fault rows.
const std::string kUnitsEnumeration = capLine(ICAP_UNITS, "enumeration uint16 current=1 : 0 1 2");
// What a row expects when the reader gives up before touching the list: the prefilled sentinel
// alone.
const std::vector<std::int32_t> kUntouched{kSentinel};

// In these rows CurrentChanged appears only where the decoded current value is nonzero, so the
// current=0 and array rows show kItems alone. A range keeps min, max, step and current with no
// items, and drops its default. Each field is cut to its low 16 bits: 0x10001 gives 1, 0x2FFFF
// gives 0xFFFF and 0x40002 gives 2. An out-of-range CurrentIndex leaves current at 0. An item
// count larger than the container holds fails but leaves an empty list with current 0, whereas a
// failed call keeps the sentinel.
const IntegerListCase kIntegerListCases[] = {
    {"enumeration with a current value", kUnitsEnumeration, true, {0, 1, 2}, 1, kItemsCurrent},
    {"enumeration current at 0",
     capLine(ICAP_UNITS, "enumeration uint16 current=0 : 0 1 2"),
     true,
     {0, 1, 2},
     0,
     kItems},
    {"array", capLine(ICAP_UNITS, "array uint16 : 4 5"), true, {4, 5}, 0, kItems},
    {"one-value", capLine(ICAP_UNITS, "onevalue uint16 3"), true, {3}, 3, kItemsCurrent},
    {"unsigned 16-bit items",
     capLine(ICAP_UNITS, "onevalue uint16 65535"),
     true,
     {65535},
     65535,
     kItemsCurrent},
    {"item type not consulted: low 16 bits",
     capLine(ICAP_UNITS, "onevalue int32 0x00050003"),
     true,
     {3},
     3,
     kItemsCurrent},
    {"range, default lost",
     capLine(ICAP_UNITS, "range uint16 1 10 1 5 7"),
     true,
     {},
     7,
     kRangeCurrent,
     1,
     10,
     1},
    {"range fields cut to 16 bits",
     capLine(ICAP_UNITS, "range int32 0x10001 0x2FFFF 0x30001 0 0x40002"),
     true,
     {},
     2,
     kRangeCurrent,
     1,
     0xFFFF,
     1},
    {"enumeration without items", capLine(ICAP_UNITS, "enumeration uint16 :"), true, {}, 0, kItems},
    {"CurrentIndex 0xFFFFFFFF leaves the current value at 0",
     kUnitsEnumeration + getFaultLine(ICAP_UNITS, "currentindex 0xFFFFFFFF"),
     true,
     {0, 1, 2},
     0,
     kItems},
    {"CurrentIndex equal to NumItems leaves the current value at 0",
     kUnitsEnumeration + getFaultLine(ICAP_UNITS, "currentindex 3"),
     true,
     {0, 1, 2},
     0,
     kItems},
    {"enumeration claiming more items than it holds",
     kUnitsEnumeration + getFaultLine(ICAP_UNITS, "numitems 1000"),
     false,
     {},
     0,
     kNoChange},
    {"enumeration claiming 0xFFFFFFFF items",
     kUnitsEnumeration + getFaultLine(ICAP_UNITS, "numitems 0xFFFFFFFF"),
     false,
     {},
     0,
     kNoChange},
    {"array claiming more items than it holds",
     capLine(ICAP_UNITS, "array uint16 : 4 5") + getFaultLine(ICAP_UNITS, "numitems 0x80000000"),
     false,
     {},
     0,
     kNoChange},
    {"failed MSG_GET leaves the list untouched",
     kUnitsEnumeration + getFaultLine(ICAP_UNITS, "rc TWRC_FAILURE"), false, kUntouched, kSentinel,
     kNoChange},
    {"TWRC_CHECKSTATUS is a failure",
     kUnitsEnumeration + getFaultLine(ICAP_UNITS, "rc TWRC_CHECKSTATUS"), false, kUntouched,
     kSentinel, kNoChange},
    {"success without a container leaves the list untouched",
     kUnitsEnumeration + getFaultLine(ICAP_UNITS, "nocontainer"), false, kUntouched, kSentinel,
     kNoChange},
    {"capability the source lacks", "", false, kUntouched, kSentinel, kNoChange},
};

class GetUINT16asIntegerTest : public OpenSource,
                               public testing::WithParamInterface<IntegerListCase> {};

TEST_P(GetUINT16asIntegerTest, DecodesTheContainer) {
    const IntegerListCase& c = GetParam();
    open(c.source);
    TIEIntegerList list;
    prefill(list);
    EXPECT_EQ(GetUINT16asInteger(session_, list, ICAP_UNITS), c.expectedResult);
    EXPECT_EQ(itemsOf(list), c.expectedItems);
    EXPECT_EQ(list.CurrentValue(), c.expectedCurrent);
    // Flags are compared as raw bits, so a row fails on any extra or missing flag.
    EXPECT_EQ(list.Changed().bits(), c.expectedChanged.bits());
    EXPECT_EQ(list.RangeMin(), c.expectedRangeMin);
    EXPECT_EQ(list.RangeMax(), c.expectedRangeMax);
    EXPECT_EQ(list.RangeStep(), c.expectedRangeStep);
    // One MSG_GET per read whatever the outcome, with no retry after a failure.
    EXPECT_EQ(sourceCalls().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Containers, GetUINT16asIntegerTest, testing::ValuesIn(kIntegerListCases),
                         NameFromParam());

// Unlike the integer rows, the capability varies from row to row because resolution decoding
// depends on it. The fault is kept separate, and the test appends it only when one is given.
struct DoubleListCase {
    const char* name;
    std::uint16_t cap;
    std::string container;
    std::string fault;
    bool expectedResult;
    std::vector<double> expectedItems;
    double expectedCurrent;
    ChangeSet expectedChanged;
    double expectedRangeMin = 0.0;
    double expectedRangeMax = 0.0;
    double expectedRangeStep = 0.0;
};

// A negative one-value X or Y resolution reads as 300. Zero, a negative scaling and a negative
// item inside an enumeration are kept. An enumeration without items fails yet still flags
// ItemsChanged on an emptied list. A range keeps its current value of 250.25 but drops its default
// of 0. The value 2.2 comes back as 2 + 13107/65536 = 2.19999694824218750, the nearest TW_FIX32.
// Only the nocontainer row keeps the sentinel.
const DoubleListCase kDoubleListCases[] = {
    {"range, default lost",
     ICAP_BRIGHTNESS,
     "range fix32 -1000 1000 0.5 0 250.25",
     "",
     true,
     {},
     250.25,
     kRangeCurrent,
     -1000.0,
     1000.0,
     0.5},
    {"enumeration",
     ICAP_XRESOLUTION,
     "enumeration fix32 current=2 : 100 200 300",
     "",
     true,
     {100.0, 200.0, 300.0},
     300.0,
     kItemsCurrent},
    {"enumeration without items fails",
     ICAP_XRESOLUTION,
     "enumeration fix32 :",
     "",
     false,
     {},
     0.0,
     kItems},
    {"array", ICAP_ROTATION, "array fix32 : 0 90 -90", "", true, {0.0, 90.0, -90.0}, 0.0, kItems},
    {"negative one-value resolution reads 300",
     ICAP_XRESOLUTION,
     "onevalue fix32 -1",
     "",
     true,
     {300.0},
     300.0,
     kItemsCurrent},
    {"negative one-value Y resolution reads 300",
     ICAP_YRESOLUTION,
     "onevalue fix32 -0.5",
     "",
     true,
     {300.0},
     300.0,
     kItemsCurrent},
    {"zero resolution stays 0", ICAP_YRESOLUTION, "onevalue fix32 0", "", true, {0.0}, 0.0, kItems},
    {"negative scaling stays",
     ICAP_XSCALING,
     "onevalue fix32 -1",
     "",
     true,
     {-1.0},
     -1.0,
     kItemsCurrent},
    {"negative resolution in an enumeration stays",
     ICAP_XRESOLUTION,
     "enumeration fix32 current=0 : -1 300",
     "",
     true,
     {-1.0, 300.0},
     -1.0,
     kItemsCurrent},
    {"2.2 reads back as its nearest TW_FIX32",
     ICAP_GAMMA,
     "onevalue fix32 2.2",
     "",
     true,
     {2.19999694824218750},
     2.19999694824218750,
     kItemsCurrent},
    {"CurrentIndex past the items",
     ICAP_XRESOLUTION,
     "enumeration fix32 current=1 : 100 200",
     "currentindex 2",
     true,
     {100.0, 200.0},
     0.0,
     kItems},
    {"enumeration claiming more items than it holds",
     ICAP_XRESOLUTION,
     "enumeration fix32 current=1 : 100 200",
     "numitems 3000",
     false,
     {},
     0.0,
     kNoChange},
    {"array claiming 0x40000000 items",
     ICAP_ROTATION,
     "array fix32 : 0 90",
     "numitems 0x40000000",
     false,
     {},
     0.0,
     kNoChange},
    {"success without a container",
     ICAP_XRESOLUTION,
     "onevalue fix32 100",
     "nocontainer",
     false,
     {kSentinel},
     kSentinel,
     kNoChange},
};

class GetFix32asDoubleTest : public OpenSource,
                             public testing::WithParamInterface<DoubleListCase> {};

TEST_P(GetFix32asDoubleTest, DecodesTheContainer) {
    const DoubleListCase& c = GetParam();
    open(capLine(c.cap, c.container) + (c.fault.empty() ? "" : getFaultLine(c.cap, c.fault)));
    TIEDoubleList list;
    prefill(list);
    EXPECT_EQ(GetFix32asDouble(session_, list, c.cap), c.expectedResult);
    EXPECT_EQ(itemsOf(list), c.expectedItems);
    EXPECT_EQ(list.CurrentValue(), c.expectedCurrent);
    EXPECT_EQ(list.Changed().bits(), c.expectedChanged.bits());
    EXPECT_EQ(list.RangeMin(), c.expectedRangeMin);
    EXPECT_EQ(list.RangeMax(), c.expectedRangeMax);
    EXPECT_EQ(list.RangeStep(), c.expectedRangeStep);
}

INSTANTIATE_TEST_SUITE_P(Containers, GetFix32asDoubleTest, testing::ValuesIn(kDoubleListCases),
                         NameFromParam());

// Each one-value reader, its result as a double so one table holds them all.
using OneValueReader = std::function<bool(TIETwainSession&, double&, std::uint16_t)>;

// Turns a reader for one item type into a OneValueReader. The read lands in a local of that type
// and is copied to out only on success, so a failed read leaves the caller's value as it was.
template <typename Value, bool (*Reader)(TIETwainSession&, Value&, std::uint16_t)>
OneValueReader asDouble() {
    return [](TIETwainSession& session, double& out, std::uint16_t cap) {
        Value value{};
        const bool read = Reader(session, value, cap);
        if (read) {
            out = static_cast<double>(value);
        }
        return read;
    };
}

const OneValueReader kGetOneBool = asDouble<bool, GetOneBool>();
const OneValueReader kGetOneUINT16 = asDouble<std::int32_t, GetOneUINT16asInteger>();
const OneValueReader kGetOneINT16 = asDouble<std::int32_t, GetOneINT16asInteger>();
const OneValueReader kGetOneINT32 = asDouble<std::int32_t, GetOneINT32asInteger>();
const OneValueReader kGetOneFIX32 = asDouble<double, GetOneFIX32asDouble>();

// No successful row expects this value, so finding it means out was never written.
constexpr double kUntouchedValue = 12345.0;

struct OneValueCase {
    const char* name;
    OneValueReader reader;
    std::string container;
    std::string fault;
    bool expectedResult;
    double expectedValue;
};

// These rows pin the bit handling. A bool ignores bit 16, so 0x00010000 reads false. UINT16 takes
// the low 16 bits zero-extended, so 0x12345678 gives 0x5678. INT16 sign-extends them, so 0x8000
// gives -32768. INT32 keeps all 32 bits. Any container other than a one-value fails without
// writing.
const OneValueCase kOneValueCases[] = {
    {"bool true", kGetOneBool, "onevalue bool 1", "", true, 1.0},
    {"bool 0x00010000 is false", kGetOneBool, "onevalue int32 0x00010000", "", true, 0.0},
    {"bool from an enumeration fails", kGetOneBool, "enumeration bool current=1 : 0 1", "", false,
     kUntouchedValue},
    {"uint16 zero-extended", kGetOneUINT16, "onevalue uint16 65535", "", true, 65535.0},
    {"uint16 low bits only", kGetOneUINT16, "onevalue int32 0x12345678", "", true, 0x5678},
    {"int16 sign-extended", kGetOneINT16, "onevalue int16 -1", "", true, -1.0},
    {"int16 from 0x8000", kGetOneINT16, "onevalue uint16 0x8000", "", true, -32768.0},
    {"int32 all bits", kGetOneINT32, "onevalue int32 -2", "", true, -2.0},
    {"int32 lowest", kGetOneINT32, "onevalue int32 0x80000000", "", true,
     std::numeric_limits<std::int32_t>::min()},
    {"fix32 2.2", kGetOneFIX32, "onevalue fix32 2.2", "", true, 2.19999694824218750},
    {"fix32 -0.5", kGetOneFIX32, "onevalue fix32 -0.5", "", true, -0.5},
    {"fix32 from a range fails", kGetOneFIX32, "range fix32 0 1 1 0 1", "", false, kUntouchedValue},
    {"int32 from an array fails", kGetOneINT32, "array int32 : 1 2", "", false, kUntouchedValue},
    {"failed MSG_GET", kGetOneBool, "onevalue bool 1", "rc TWRC_FAILURE", false, kUntouchedValue},
    {"TWRC_CHECKSTATUS", kGetOneINT32, "onevalue int32 7", "rc TWRC_CHECKSTATUS", false,
     kUntouchedValue},
    {"success without a container", kGetOneUINT16, "onevalue uint16 7", "nocontainer", false,
     kUntouchedValue},
};

class OneValueReaderTest : public OpenSource, public testing::WithParamInterface<OneValueCase> {};

TEST_P(OneValueReaderTest, ReadsTheItem) {
    const OneValueCase& c = GetParam();
    // Every row reads CAP_FEEDERLOADED whatever its item type; the script's container sets the
    // type the source returns.
    open(capLine(CAP_FEEDERLOADED, c.container) +
         (c.fault.empty() ? "" : getFaultLine(CAP_FEEDERLOADED, c.fault)));
    double value = kUntouchedValue;
    EXPECT_EQ(c.reader(session_, value, CAP_FEEDERLOADED), c.expectedResult);
    EXPECT_EQ(value, c.expectedValue);
    // The log shows one GET, with " -> " and the code appended when the fault is a return code.
    // substr(3) drops the "rc " prefix, so "rc TWRC_FAILURE" adds " -> TWRC_FAILURE". A
    // nocontainer fault adds nothing because its call succeeds.
    EXPECT_EQ(sourceCalls(),
              std::vector<std::string>{
                  "GET CAP_FEEDERLOADED" +
                  std::string(c.fault.starts_with("rc") ? " -> " + c.fault.substr(3) : "")});
}

INSTANTIATE_TEST_SUITE_P(Items, OneValueReaderTest, testing::ValuesIn(kOneValueCases),
                         NameFromParam());

}  // namespace
}  // namespace capability_tests
