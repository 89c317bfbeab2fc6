/*
 * Tests the capability writers, each of which first probes the capability with a MSG_GET and only
 * then sends its MSG_SET containers. A table row pairs a capability and its starting container
 * with a lambda that runs one writer and the SET calls expected after the probe. Every row then
 * goes through the success, refused-probe, missing-container, TWRC_CHECKSTATUS and
 * thrown-exception tests. The list writers are also checked separately for which containers they
 * send, in what order, and which result they return.
 */
#include "twain/capability_writers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "open_source_fixture.h"
#include "twain/capability_readers.h"

namespace capability_tests {
namespace {

using namespace twain;

using Calls = std::vector<std::string>;

// Adds the items, then sets the current value and finally the flags, so the flags passed in
// replace any that the adds or the setter raised.
void fillIntegerList(TIEIntegerList& list, const std::vector<std::int32_t>& items,
                     std::int32_t current, ChangeSet changed) {
    for (std::int32_t item : items) {
        list.Add(item);
    }
    list.SetCurrentValue(current);
    list.SetChanged(changed);
}

struct WriterCase {
    const char* name;
    std::uint16_t cap;
    std::string container;  // what the source holds, and accepts the writes into
    std::function<bool(TIETwainSession&)> write;
    Calls expectedSets;  // the MSG_SETs after the probe, as sourceCall writes them
};

const WriterCase kWriterCases[] = {
    {"bool true",
     CAP_FEEDERENABLED,
     "onevalue bool 0",
     [](TIETwainSession& s) { return SetOnBoolCapability(s, true, CAP_FEEDERENABLED); },
     {"SET CAP_FEEDERENABLED TWON_ONEVALUE 06 00 01 00 00 00"}},
    {"bool false",
     CAP_AUTOSCAN,
     "onevalue bool 1",
     [](TIETwainSession& s) { return SetOnBoolCapability(s, false, CAP_AUTOSCAN); },
     {"SET CAP_AUTOSCAN TWON_ONEVALUE 06 00 00 00 00 00"}},
    {"uint16 keeps the low 16 bits",
     ICAP_FILTER,
     "onevalue uint16 0",
     [](TIETwainSession& s) { return SetOneUINT16Capability(s, 0x12345, ICAP_FILTER); },
     {"SET ICAP_FILTER TWON_ONEVALUE 04 00 45 23 00 00"}},
    {"int16 minus one",
     CAP_XFERCOUNT,
     "onevalue int16 1",
     [](TIETwainSession& s) { return SetOneINT16Capability(s, -1, CAP_XFERCOUNT); },
     {"SET CAP_XFERCOUNT TWON_ONEVALUE 01 00 FF FF 00 00"}},
    {"int32 minus one",
     ICAP_AUTODISCARDBLANKPAGES,
     "onevalue int32 -2",
     [](TIETwainSession& s) { return SetOneINT32Capability(s, -1, ICAP_AUTODISCARDBLANKPAGES); },
     {"SET ICAP_AUTODISCARDBLANKPAGES TWON_ONEVALUE 02 00 FF FF FF FF"}},
    {"fix32 minus one half",
     ICAP_HIGHLIGHT,
     "onevalue fix32 255",
     [](TIETwainSession& s) { return SetOneDoubleAsFIX32Capability(s, ICAP_HIGHLIGHT, -0.5); },
     {"SET ICAP_HIGHLIGHT TWON_ONEVALUE 07 00 FF FF 00 80"}},
    {"fix32 2.2",
     ICAP_GAMMA,
     "onevalue fix32 1",
     [](TIETwainSession& s) { return SetOneDoubleAsFIX32Capability(s, ICAP_GAMMA, 2.2); },
     {"SET ICAP_GAMMA TWON_ONEVALUE 07 00 02 00 33 33"}},
    {"integer list, enumeration then one-value",
     ICAP_UNITS,
     "enumeration uint16 current=0 : 0 1 2",
     [](TIETwainSession& s) {
         TIEIntegerList list;
         // The current value 1 is among the items and both flags are set, so an enumeration goes
         // out and then a one-value that carries the current value.
         fillIntegerList(list, {0, 1, 2}, 1,
                         {ListChange::ItemsChanged, ListChange::CurrentChanged});
         return SetIntegerAsUINT16Capability(s, list, ICAP_UNITS);
     },
     {"SET ICAP_UNITS TWON_ENUMERATION "
      "04 00 03 00 00 00 01 00 00 00 00 00 00 00 00 00 01 00 02 00",
      "SET ICAP_UNITS TWON_ONEVALUE 04 00 01 00 00 00"}},
    {"double list, all three containers",
     ICAP_BRIGHTNESS,
     "range fix32 -1000 1000 1 0 0",
     [](TIETwainSession& s) {
         // There is no SetChanged call, so the row expects the adds and setters to raise the flags
         // themselves; enumeration, one-value and range then go out in that order.
         TIEDoubleList list;
         list.Add(-100.0);
         list.Add(100.0);
         list.SetCurrentValue(100.0);
         list.SetRangeMin(-200.0);
         list.SetRangeMax(200.0);
         list.SetRangeStep(0.5);
         return SetDoubleAsFIX32Capability(s, list, ICAP_BRIGHTNESS);
     },
     {"SET ICAP_BRIGHTNESS TWON_ENUMERATION "
      "07 00 02 00 00 00 01 00 00 00 00 00 00 00 9C FF 00 00 64 00 00 00",
      "SET ICAP_BRIGHTNESS TWON_ONEVALUE 07 00 64 00 00 00",
      "SET ICAP_BRIGHTNESS TWON_RANGE "
      "07 00 38 FF 00 00 C8 00 00 00 00 00 00 80 00 00 00 00 64 00 00 00"}},
};

class WriterTest : public OpenSource, public testing::WithParamInterface<WriterCase> {
  protected:
    // Appends one suffix to each expected call, because the log marks a refused call with " -> "
    // and its code.
    Calls withSuffix(const Calls& calls, const std::string& suffix) {
        Calls suffixed;
        for (const auto& call : calls) {
            suffixed.push_back(call + suffix);
        }
        return suffixed;
    }
    std::string probe() const { return "GET " + simscanner::capabilityName(GetParam().cap); }
};

TEST_P(WriterTest, ProbesThenSendsEachContainer) {
    const WriterCase& c = GetParam();
    open(capLine(c.cap, c.container));
    EXPECT_TRUE(c.write(session_));
    Calls expected{probe()};
    expected.insert(expected.end(), c.expectedSets.begin(), c.expectedSets.end());
    EXPECT_EQ(sourceCalls(), expected);
}

// A refused probe ends the write, so only the GET, marked with its code, reaches the source.
TEST_P(WriterTest, FailedProbeSendsNothing) {
    const WriterCase& c = GetParam();
    open(capLine(c.cap, c.container) + getFaultLine(c.cap, "rc TWRC_FAILURE"));
    EXPECT_FALSE(c.write(session_));
    EXPECT_EQ(sourceCalls(), Calls{probe() + " -> TWRC_FAILURE"});
}

TEST_P(WriterTest, ProbeAnsweredWithoutAContainerSendsNothing) {
    const WriterCase& c = GetParam();
    open(capLine(c.cap, c.container) + getFaultLine(c.cap, "nocontainer"));
    EXPECT_FALSE(c.write(session_));
    EXPECT_EQ(sourceCalls(), Calls{probe()});
}

TEST_P(WriterTest, CheckStatusIsAFailure) {
    const WriterCase& c = GetParam();
    open(capLine(c.cap, c.container) + setFaultLine(c.cap, "rc TWRC_CHECKSTATUS"));
    EXPECT_FALSE(c.write(session_));
    Calls expected{probe()};
    // TWRC_CHECKSTATUS on the sets fails the write, yet every container of the row is still sent,
    // and each is marked refused.
    const Calls refused = withSuffix(c.expectedSets, " -> TWRC_CHECKSTATUS");
    expected.insert(expected.end(), refused.begin(), refused.end());
    EXPECT_EQ(sourceCalls(), expected);
}

// A source that throws something other than a standard exception while it holds the container:
// whether the call wrapper turns the throw into a failed call or lets it through, the writer
// fails and the container is freed on the way (the sanitizer build checks for leaks).
TEST_P(WriterTest, ContainerIsFreedWhenTheSourceThrows) {
    const WriterCase& c = GetParam();
    open(capLine(c.cap, c.container) + setFaultLine(c.cap, "throw other"));
    bool written = true;
    try {
        written = c.write(session_);
    } catch (int) {
        written = false;
    }
    EXPECT_FALSE(written);
    // The last logged call is the throwing SET, recorded with the simulator's thrown code.
    EXPECT_EQ(trace().back().returnCode, simscanner::kReturnCodeThrown);
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterTest, testing::ValuesIn(kWriterCases), NameFromParam());

using ListWriterTest = OpenSource;

TEST_F(ListWriterTest, ResultIsThatOfTheLastContainer) {
    // The source refuses the enumeration, whose current index names no item, then a current
    // value that is not among the items it holds.
    open(capLine(ICAP_UNITS, "enumeration uint16 current=0 : 0 1 2"));
    TIEIntegerList list;
    fillIntegerList(list, {0, 1, 2}, 5, {ListChange::ItemsChanged, ListChange::CurrentChanged});
    // The current value 5 names no item, so the enumeration is refused. The one-value is still
    // sent after it, and its refusal is the result.
    EXPECT_FALSE(SetIntegerAsUINT16Capability(session_, list, ICAP_UNITS));
    EXPECT_EQ(sourceCalls(),
              (Calls{"GET ICAP_UNITS",
                     "SET ICAP_UNITS TWON_ENUMERATION "
                     "04 00 03 00 00 00 FF FF FF FF 00 00 00 00 00 00 01 00 02 00 -> TWRC_FAILURE",
                     "SET ICAP_UNITS TWON_ONEVALUE 04 00 05 00 00 00 -> TWRC_FAILURE"}));
}

TEST_F(ListWriterTest, IntegerCurrentValueGoesOutWithAll32Bits) {
    open(capLine(ICAP_UNITS, "onevalue uint16 0"));
    TIEIntegerList list;
    // 0x10002 does not fit in 16 bits; the one-value carries it whole rather than cut to 2.
    fillIntegerList(list, {}, 0x10002, {ListChange::CurrentChanged});
    SetIntegerAsUINT16Capability(session_, list, ICAP_UNITS);
    EXPECT_EQ(sourceCalls().back(), "SET ICAP_UNITS TWON_ONEVALUE 04 00 02 00 01 00");
}

TEST_F(ListWriterTest, NothingToSendAfterTheProbeSucceeds) {
    struct Case {
        const char* name;
        ChangeSet changed;
    };
    const Case cases[] = {{"no change", {}},
                          {"integer lists send no range", {ListChange::RangeChanged}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(capLine(ICAP_UNITS, "enumeration uint16 current=0 : 0 1 2"));
        TIEIntegerList list;
        fillIntegerList(list, {0, 1}, 1, c.changed);
        EXPECT_TRUE(SetIntegerAsUINT16Capability(session_, list, ICAP_UNITS));
        EXPECT_EQ(sourceCalls(), Calls{"GET ICAP_UNITS"});
        close();
    }
}

TEST_F(ListWriterTest, DoubleCurrentValueNotAmongTheItemsSendsNoIndex) {
    open(capLine(ICAP_XRESOLUTION, "enumeration fix32 current=0 : 100 200"));
    TIEDoubleList list;
    list.Add(100.0);
    list.Add(200.0);
    // 150 is not among the items, so the enumeration carries no index for it. With only
    // ItemsChanged set, no one-value follows.
    list.SetCurrentValue(150.0);
    list.SetChanged({ListChange::ItemsChanged});
    // The source refuses an enumeration whose current index names no item.
    EXPECT_FALSE(SetDoubleAsFIX32Capability(session_, list, ICAP_XRESOLUTION));
    EXPECT_EQ(sourceCalls(), (Calls{"GET ICAP_XRESOLUTION",
                                    "SET ICAP_XRESOLUTION TWON_ENUMERATION "
                                    "07 00 02 00 00 00 FF FF FF FF 00 00 00 00 64 00 00 00 C8 00 "
                                    "00 00 -> TWRC_FAILURE"}));
}

TEST_F(ListWriterTest, EmptyListSendsAnEnumerationWithoutItems) {
    open(capLine(ICAP_XRESOLUTION, "enumeration fix32 current=0 : 100 200"));
    TIEDoubleList list;
    // SetCount(0) leaves the list with no items, so the enumeration it sends holds none.
    list.SetCount(0);
    // The source refuses an enumeration without items: no index can name one.
    EXPECT_FALSE(SetDoubleAsFIX32Capability(session_, list, ICAP_XRESOLUTION));
    EXPECT_EQ(sourceCalls().back(),
              "SET ICAP_XRESOLUTION TWON_ENUMERATION 07 00 00 00 00 00 FF FF FF FF 00 00 00 00 "
              "-> TWRC_FAILURE");
}

TEST_F(ListWriterTest, TwoPointTwoWrittenReadsBackAsTheNearestFix32) {
    open(capLine(ICAP_GAMMA, "onevalue fix32 1"));
    // On the way out 2.2 becomes 2 + 13107/65536, so the read returns that value and not 2.2.
    ASSERT_TRUE(SetOneDoubleAsFIX32Capability(session_, ICAP_GAMMA, 2.2));
    double gamma = 0.0;
    ASSERT_TRUE(GetOneFIX32asDouble(session_, gamma, ICAP_GAMMA));
    EXPECT_EQ(gamma, 2.19999694824218750);
}

}  // namespace
}  // namespace capability_tests
