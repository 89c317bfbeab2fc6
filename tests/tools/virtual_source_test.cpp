// The virtual source on its own: the bytes of every container kind it answers with, MSG_SET as a
// real source takes it, the paper file, the image layout, and the faults it injects.

#include "tools/simscanner/virtual_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/global_memory.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/simscanner_test_bytes.h"
#include "tools/simscanner/sim_config.h"
#include "twain/twain_constants.h"

namespace simscanner {
namespace {

using namespace twain;
using testing_bytes::hex;
using Bytes = std::vector<std::uint8_t>;

// Parses the lines as the only section of a configuration and builds the source from it; folder is
// where a relative paper file is looked for. A parse error throws invalid_argument carrying the
// first error, so a broken test configuration fails loudly. Exactly one source is expected.
VirtualSource makeSource(const std::string& lines, const std::string& folder = "") {
    const SimConfig config = parseConfig("[source]\n" + lines, folder);
    if (!config.errors.empty() || config.sources.size() != 1) {
        throw std::invalid_argument("test configuration: " + config.errors.front());
    }
    return VirtualSource(config.sources.front());
}

// `length` bytes of a block, read through its handle.
Bytes blockBytes(platform::GlobalHandle block, std::size_t length) {
    // Locks the block only for the copy; the caller must not ask for more bytes than the block
    // holds.
    const auto* memory = static_cast<const std::uint8_t*>(platform::globalLock(block));
    Bytes bytes(memory, memory + length);
    platform::globalUnlock(block);
    return bytes;
}

// What one capability call left behind: the code, the container kind the source wrote into the
// request, and whether it allocated a container.
struct Answer {
    std::uint16_t returnCode = 0;
    std::uint16_t conType = 0;
    bool hasContainer = false;
    Bytes bytes;  // the first `length` bytes of the container
};

// One read of a capability; the container, if any, is read for `length` bytes and freed.
Answer read(VirtualSource& source, std::uint16_t cap, std::size_t length,
            std::uint16_t msg = MSG_GET) {
    // The request starts with TWON_DONTCARE16 and no container, so any kind and block that come
    // back were written by the source.
    TW_CAPABILITY request{cap, TWON_DONTCARE16, nullptr};
    Answer answer;
    answer.returnCode = source.handle(DG_CONTROL, DAT_CAPABILITY, msg, &request);
    answer.conType = request.ConType;
    answer.hasContainer = request.hContainer != nullptr;
    if (answer.hasContainer) {
        answer.bytes = blockBytes(request.hContainer, length);
        // The source allocates the container and the caller frees it, as a client does. A length
        // of 0 reads nothing but still frees the block.
        platform::globalFree(request.hContainer);
    }
    return answer;
}

// Reads a container of the length `expected` has and compares it byte for byte.
void expectContainer(VirtualSource& source, std::uint16_t cap, std::uint16_t conType,
                     const Bytes& expected, std::uint16_t msg = MSG_GET) {
    // Only expected.size() bytes are read, so any bytes past the expected ones are not compared.
    const Answer answer = read(source, cap, expected.size(), msg);
    EXPECT_EQ(answer.returnCode, TWRC_SUCCESS);
    EXPECT_EQ(answer.conType, conType);
    ASSERT_TRUE(answer.hasContainer);
    EXPECT_EQ(answer.bytes, expected);
}

// MSG_SET with a container allocated as a client allocates it, freed after the call, also
// when the call throws.
std::uint16_t send(VirtualSource& source, std::uint16_t cap, std::uint16_t conType,
                   const Bytes& bytes) {
    // The block is allocated and filled here as a client would do it. The unique_ptr frees it on
    // return or when handle throws, and the throwing-fault test relies on that.
    const std::unique_ptr<void, void (*)(void*)> block(platform::globalAlloc(bytes.size()),
                                                       platform::globalFree);
    std::memcpy(platform::globalLock(block.get()), bytes.data(), bytes.size());
    platform::globalUnlock(block.get());
    TW_CAPABILITY request{cap, conType, block.get()};
    return source.handle(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &request);
}

// One container test: a configuration line, the capability asked for, and the kind and hex bytes
// the answer must have. Spaces and '|' in bytes only group the fields.
struct ContainerCase {
    const char* line;
    std::uint16_t cap;
    std::uint16_t conType;
    const char* bytes;
};

// gtest prints a row by its configuration line.
void PrintTo(const ContainerCase& row, std::ostream* out) {
    *out << row.line;
}

class ContainerKindTest : public testing::TestWithParam<ContainerCase> {};

TEST_P(ContainerKindTest, IsAnsweredWithTheStandardLayout) {
    VirtualSource source = makeSource(GetParam().line);
    expectContainer(source, GetParam().cap, GetParam().conType, hex(GetParam().bytes));
}

// Item type comes first, then the container's fields as little-endian numbers. A one-value holds
// its value in four bytes: int16 -1 is FFFF0000, filling only the low half, and fix32 2.2 is whole
// 2 with fraction 0x3333. An enumeration is count, current index and default index, then the items
// at their own size, two bytes for uint16; with no items only the header remains. An array is a
// count followed by the items. A range is min, max, step, default and current in four bytes each,
// so 50 to 1200 reads 32000000 and B0040000.
INSTANTIATE_TEST_SUITE_P(
    SimSource, ContainerKindTest,
    testing::Values(
        ContainerCase{"cap CAP_FEEDERLOADED = onevalue bool 1", CAP_FEEDERLOADED, TWON_ONEVALUE,
                      "0600 01000000"},
        ContainerCase{"cap ICAP_GAMMA = onevalue fix32 2.2", ICAP_GAMMA, TWON_ONEVALUE,
                      "0700 0200 3333"},
        ContainerCase{"cap CAP_XFERCOUNT = onevalue int16 -1", CAP_XFERCOUNT, TWON_ONEVALUE,
                      "0100 FFFF0000"},
        ContainerCase{"cap ICAP_AUTODISCARDBLANKPAGES = onevalue int32 -2",
                      ICAP_AUTODISCARDBLANKPAGES, TWON_ONEVALUE, "0200 FEFFFFFF"},
        ContainerCase{"cap ICAP_UNITS = enumeration uint16 current=1 default=0 : 0 1 2", ICAP_UNITS,
                      TWON_ENUMERATION, "0400 | 03000000 | 01000000 | 00000000 | 0000 0100 0200"},
        ContainerCase{"cap ICAP_XRESOLUTION = enumeration fix32 current=1 : 100 200.5",
                      ICAP_XRESOLUTION, TWON_ENUMERATION,
                      "0700 | 02000000 | 01000000 | 00000000 | 6400 0000 | C800 0080"},
        ContainerCase{"cap ICAP_BITDEPTH = enumeration uint16 :", ICAP_BITDEPTH, TWON_ENUMERATION,
                      "0400 | 00000000 | 00000000 | 00000000"},
        ContainerCase{"cap ICAP_ORIENTATION = array uint16 : 0 1", ICAP_ORIENTATION, TWON_ARRAY,
                      "0400 | 02000000 | 0000 0100"},
        ContainerCase{"cap ICAP_XRESOLUTION = range fix32 50 1200 1 300 300", ICAP_XRESOLUTION,
                      TWON_RANGE, "0700 | 32000000 | B0040000 | 01000000 | 2C010000 | 2C010000"},
        ContainerCase{"cap ICAP_BRIGHTNESS = range int16 -1000 1000 10 0 -20", ICAP_BRIGHTNESS,
                      TWON_RANGE, "0100 | 18FC0000 | E8030000 | 0A000000 | 00000000 | ECFF0000"}),
    testing_support::PrintedCaseName());

// Capabilities that are not configured fail both ways. The get brings back no container, and a set
// of an otherwise valid one-value is refused.
TEST(SimVirtualSourceTest, AnUnconfiguredCapabilityFailsGetAndSet) {
    VirtualSource source = makeSource("cap ICAP_UNITS = onevalue uint16 0");
    const Answer answer = read(source, ICAP_PIXELTYPE, 0);
    EXPECT_EQ(answer.returnCode, TWRC_FAILURE);
    EXPECT_FALSE(answer.hasContainer);
    EXPECT_EQ(send(source, ICAP_PIXELTYPE, TWON_ONEVALUE, hex("0400 02000000")), TWRC_FAILURE);
}

// One MSG_SET case: the configured ICAP_UNITS line, the container sent and its kind, the expected
// code, and the kind and bytes the following MSG_GET must answer.
struct SetCase {
    const char* title;
    const char* capLine;  // always for ICAP_UNITS
    std::uint16_t sentConType;
    const char* sent;
    std::uint16_t returnCode;
    std::uint16_t afterConType;
    const char* after;  // what MSG_GET answers afterwards
};

void PrintTo(const SetCase& row, std::ostream* out) {
    *out << row.title;
}

class SetTest : public testing::TestWithParam<SetCase> {};

// Whatever the set returns, the source's state is checked through MSG_GET afterwards, so a refused
// set must leave the configured container exactly as it was.
TEST_P(SetTest, ChangesWhatTheNextGetAnswers) {
    const SetCase& row = GetParam();
    VirtualSource source = makeSource(std::string("cap ICAP_UNITS = ") + row.capLine);
    EXPECT_EQ(send(source, ICAP_UNITS, row.sentConType, hex(row.sent)), row.returnCode);
    expectContainer(source, ICAP_UNITS, row.afterConType, hex(row.after));
    expectContainer(source, ICAP_UNITS, row.afterConType, hex(row.after));  // and stays
}

// Three uint16 items 0 1 2 with current index 0. No default is given, and the answers show default
// index 0.
constexpr const char* kUnits = "enumeration uint16 current=0 : 0 1 2";

// A one-value sent into an enumeration moves the current index to the matching item, so 2 moves it
// to index 2. 01000100 is the 32-bit 0x00010001, compared only in its low 16 bits, so it matches
// 1. In the fix32 range, 58020000 is 600 and becomes current; 1200 is the limit and passes, while
// 1201 and 49 plus 0xFFFF/65536 fail. FBFF is -5, inside -10..10. A whole container replaces the
// old one, but a count of 1000 sent with two items is refused.
INSTANTIATE_TEST_SUITE_P(
    SimSource, SetTest,
    testing::Values(
        SetCase{"one-value into a one-value", "onevalue uint16 3", TWON_ONEVALUE, "0400 07000000",
                TWRC_SUCCESS, TWON_ONEVALUE, "0400 07000000"},
        SetCase{"offered item becomes current", kUnits, TWON_ONEVALUE, "0400 02000000",
                TWRC_SUCCESS, TWON_ENUMERATION, "0400 03000000 02000000 00000000 0000 0100 0200"},
        SetCase{"item not offered", kUnits, TWON_ONEVALUE, "0400 05000000", TWRC_FAILURE,
                TWON_ENUMERATION, "0400 03000000 00000000 00000000 0000 0100 0200"},
        SetCase{"16-bit items compare in 16 bits", kUnits, TWON_ONEVALUE, "0400 01000100",
                TWRC_SUCCESS, TWON_ENUMERATION, "0400 03000000 01000000 00000000 0000 0100 0200"},
        SetCase{"inside a range", "range fix32 50 1200 1 300 300", TWON_ONEVALUE, "0700 58020000",
                TWRC_SUCCESS, TWON_RANGE, "0700 32000000 B0040000 01000000 2C010000 58020000"},
        SetCase{"on the range's limit", "range fix32 50 1200 1 300 300", TWON_ONEVALUE,
                "0700 B0040000", TWRC_SUCCESS, TWON_RANGE,
                "0700 32000000 B0040000 01000000 2C010000 B0040000"},
        SetCase{"outside a range", "range fix32 50 1200 1 300 300", TWON_ONEVALUE, "0700 B1040000",
                TWRC_FAILURE, TWON_RANGE, "0700 32000000 B0040000 01000000 2C010000 2C010000"},
        SetCase{"below a range by a fraction", "range fix32 50 1200 1 300 300", TWON_ONEVALUE,
                "0700 3100FFFF", TWRC_FAILURE, TWON_RANGE,
                "0700 32000000 B0040000 01000000 2C010000 2C010000"},
        SetCase{"signed range compares signed", "range int16 -10 10 1 0 0", TWON_ONEVALUE,
                "0100 FBFF0000", TWRC_SUCCESS, TWON_RANGE,
                "0100 F6FF0000 0A000000 01000000 00000000 FBFF0000"},
        SetCase{"an array has no current value", "array uint16 : 0 1", TWON_ONEVALUE,
                "0400 01000000", TWRC_FAILURE, TWON_ARRAY, "0400 02000000 0000 0100"},
        SetCase{"an enumeration replaces the container", "onevalue uint16 3", TWON_ENUMERATION,
                "0400 02000000 01000000 00000000 0500 0600 0000", TWRC_SUCCESS, TWON_ENUMERATION,
                "0400 02000000 01000000 00000000 0500 0600"},
        SetCase{"a range replaces the container", kUnits, TWON_RANGE,
                "0400 01000000 05000000 01000000 02000000 03000000", TWRC_SUCCESS, TWON_RANGE,
                "0400 01000000 05000000 01000000 02000000 03000000"},
        SetCase{"an array replaces an array", "array uint16 : 0 1", TWON_ARRAY,
                "0400 01000000 0200", TWRC_SUCCESS, TWON_ARRAY, "0400 01000000 0200"},
        SetCase{"an array where a single value belongs", kUnits, TWON_ARRAY, "0400 01000000 0200",
                TWRC_FAILURE, TWON_ENUMERATION, "0400 03000000 00000000 00000000 0000 0100 0200"},
        SetCase{"unknown container kind", kUnits, 9, "0400 01000000", TWRC_FAILURE,
                TWON_ENUMERATION, "0400 03000000 00000000 00000000 0000 0100 0200"},
        SetCase{"item type that is not a number", kUnits, TWON_ONEVALUE, "0C00 01000000",
                TWRC_FAILURE, TWON_ENUMERATION, "0400 03000000 00000000 00000000 0000 0100 0200"},
        SetCase{"more items declared than sent", kUnits, TWON_ENUMERATION,
                "0400 E8030000 00000000 00000000 0000 0100", TWRC_FAILURE, TWON_ENUMERATION,
                "0400 03000000 00000000 00000000 0000 0100 0200"}),
    testing_support::PrintedCaseName());

// A set with no container fails and leaves the configured value 3 in place.
TEST(SimVirtualSourceTest, SetWithoutAContainerFails) {
    VirtualSource source = makeSource("cap ICAP_UNITS = onevalue uint16 3");
    TW_CAPABILITY request{ICAP_UNITS, TWON_ONEVALUE, nullptr};
    EXPECT_EQ(source.handle(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &request), TWRC_FAILURE);
    expectContainer(source, ICAP_UNITS, TWON_ONEVALUE, hex("0400 03000000"));
}

// MSG_GETCURRENT and MSG_GETDEFAULT answer a one-value holding the item at that index, so
// current=1 gives 1 and default=2 gives 2. A range gives its current 600 (0x258) or its default
// 300 (0x12C). An array has no current item and answers the whole array.
TEST(SimVirtualSourceTest, CurrentAndDefaultAreAnsweredAsOneValues) {
    VirtualSource source = makeSource(
        "cap ICAP_PIXELTYPE = enumeration uint16 current=1 default=2 : 0 1 2\n"
        "cap ICAP_XRESOLUTION = range fix32 50 1200 1 300 600\n"
        "cap ICAP_ORIENTATION = array uint16 : 0 1\n");
    expectContainer(source, ICAP_PIXELTYPE, TWON_ONEVALUE, hex("0400 01000000"), MSG_GETCURRENT);
    expectContainer(source, ICAP_PIXELTYPE, TWON_ONEVALUE, hex("0400 02000000"), MSG_GETDEFAULT);
    expectContainer(source, ICAP_XRESOLUTION, TWON_ONEVALUE, hex("0700 58020000"), MSG_GETCURRENT);
    expectContainer(source, ICAP_XRESOLUTION, TWON_ONEVALUE, hex("0700 2C010000"), MSG_GETDEFAULT);
    expectContainer(source, ICAP_ORIENTATION, TWON_ARRAY, hex("0400 02000000 0000 0100"),
                    MSG_GETCURRENT);
}

// A set changes only the current value; MSG_GETDEFAULT still answers the configured 3.
TEST(SimVirtualSourceTest, DefaultIsTheConfiguredValueAfterASet) {
    VirtualSource source = makeSource("cap ICAP_UNITS = onevalue uint16 3");
    ASSERT_EQ(send(source, ICAP_UNITS, TWON_ONEVALUE, hex("0400 01000000")), TWRC_SUCCESS);
    expectContainer(source, ICAP_UNITS, TWON_ONEVALUE, hex("0400 01000000"), MSG_GETCURRENT);
    expectContainer(source, ICAP_UNITS, TWON_ONEVALUE, hex("0400 03000000"), MSG_GETDEFAULT);
}

// The set moves the current index to 2. MSG_RESET both answers with the configured container and
// restores it, so the plain MSG_GET after it shows index 0 again.
TEST(SimVirtualSourceTest, ResetRestoresTheConfiguredContainerAndAnswersWithIt) {
    VirtualSource source = makeSource("cap ICAP_UNITS = " + std::string(kUnits));
    ASSERT_EQ(send(source, ICAP_UNITS, TWON_ONEVALUE, hex("0400 02000000")), TWRC_SUCCESS);
    const Bytes configured = hex("0400 03000000 00000000 00000000 0000 0100 0200");
    expectContainer(source, ICAP_UNITS, TWON_ENUMERATION, configured, MSG_RESET);
    expectContainer(source, ICAP_UNITS, TWON_ENUMERATION, configured);
}

// The paper file's presence is checked at each get: absent means 0 and present means 1, whether or
// not CAP_FEEDERLOADED is configured and whatever value it is configured with. Each pass removes
// the file again, so both sources start without it.
TEST(SimVirtualSourceTest, FeederLoadedFollowsThePaperFileAtEveryGet) {
    testing_support::TempFolder folder;
    VirtualSource configured = makeSource("paper = paper\ncap CAP_FEEDERLOADED = onevalue bool 0\n",
                                          folder.path().string());
    VirtualSource unconfigured = makeSource("paper = paper\n", folder.path().string());
    for (VirtualSource* source : {&configured, &unconfigured}) {
        expectContainer(*source, CAP_FEEDERLOADED, TWON_ONEVALUE, hex("0600 00000000"));
        folder.write("paper", "");
        expectContainer(*source, CAP_FEEDERLOADED, TWON_ONEVALUE, hex("0600 01000000"));
        std::filesystem::remove(folder.path() / "paper");
        expectContainer(*source, CAP_FEEDERLOADED, TWON_ONEVALUE, hex("0600 00000000"));
    }
}

// A feeder reported as an enumeration keeps its kind; the paper moves its current index.
TEST(SimVirtualSourceTest, PaperMovesTheCurrentItemOfAnotherContainerKind) {
    testing_support::TempFolder folder;
    VirtualSource source =
        makeSource("paper = paper\ncap CAP_FEEDERLOADED = enumeration bool current=0 : 0 1\n",
                   folder.path().string());
    // Without the paper file the current index is 0. Once the file exists the current index moves
    // to 1, while count, default index and items stay the same.
    expectContainer(source, CAP_FEEDERLOADED, TWON_ENUMERATION,
                    hex("0600 02000000 00000000 00000000 0000 0100"));
    folder.write("paper", "");
    expectContainer(source, CAP_FEEDERLOADED, TWON_ENUMERATION,
                    hex("0600 02000000 01000000 00000000 0000 0100"));
}

// With no paper line, the configured value 1 is answered unchanged.
TEST(SimVirtualSourceTest, WithoutAPaperFileFeederLoadedIsWhatIsConfigured) {
    VirtualSource source = makeSource("cap CAP_FEEDERLOADED = onevalue bool 1");
    expectContainer(source, CAP_FEEDERLOADED, TWON_ONEVALUE, hex("0600 01000000"));
}

// One get fault case: the fault lines added to the configuration, and what the get of ICAP_UNITS
// must then answer.
struct ReadFaultCase {
    const char* faults;
    std::uint16_t returnCode;
    bool hasContainer;
};

void PrintTo(const ReadFaultCase& row, std::ostream* out) {
    *out << row.faults;
}

class ReadFaultTest : public testing::TestWithParam<ReadFaultCase> {};

TEST_P(ReadFaultTest, AnswersAsConfigured) {
    // CAP_DUPLEX is configured as well, so a fault aimed at it can be checked not to reach
    // ICAP_UNITS.
    VirtualSource source = makeSource(std::string("cap ICAP_UNITS = ") + kUnits + "\n" +
                                      "cap CAP_DUPLEX = onevalue uint16 1\n" + GetParam().faults);
    const Answer answer = read(source, ICAP_UNITS, 0);
    EXPECT_EQ(answer.returnCode, GetParam().returnCode);
    EXPECT_EQ(answer.hasContainer, GetParam().hasContainer);
}

// rc takes a number or a constant name. Any rc fault, even rc 0, answers without a container, and
// so does nocontainer. '*' applies to every capability, and a line naming ICAP_UNITS wins over the
// earlier '*' line, giving 2. Faults on other capabilities or on set leave the get answering
// normally.
INSTANTIATE_TEST_SUITE_P(
    SimSource, ReadFaultTest,
    testing::Values(ReadFaultCase{"get ICAP_UNITS = rc 1", TWRC_FAILURE, false},
                    ReadFaultCase{"get ICAP_UNITS = rc TWRC_CHECKSTATUS", TWRC_CHECKSTATUS, false},
                    ReadFaultCase{"get ICAP_UNITS = rc 0", TWRC_SUCCESS, false},
                    ReadFaultCase{"get ICAP_UNITS = nocontainer", TWRC_SUCCESS, false},
                    ReadFaultCase{"get * = rc 1", TWRC_FAILURE, false},
                    ReadFaultCase{"get * = rc 1\nget ICAP_UNITS = rc 2", TWRC_CHECKSTATUS, false},
                    ReadFaultCase{"get CAP_DUPLEX = rc 1", TWRC_SUCCESS, true},
                    ReadFaultCase{"set ICAP_UNITS = rc 1\nset * = rc 1", TWRC_SUCCESS, true}),
    testing_support::PrintedCaseName());

// With nocontainer the kind is still set to the configured enumeration, even though no block is
// allocated.
TEST(SimVirtualSourceTest, NoContainerStillNamesTheConfiguredKind) {
    VirtualSource source =
        makeSource(std::string("cap ICAP_UNITS = ") + kUnits + "\nget ICAP_UNITS = nocontainer\n");
    const Answer answer = read(source, ICAP_UNITS, 0);
    EXPECT_EQ(answer.conType, TWON_ENUMERATION);
    EXPECT_FALSE(answer.hasContainer);
}

// numitems writes 1000 (E8030000) as the count, while the items that follow are still the three
// configured ones; the array likewise claims 7 for its two items. expectContainer reads only the
// real items' length, not what the count claims.
TEST(SimVirtualSourceTest, NumItemsLiesWhileOnlyTheRealItemsAreAllocated) {
    VirtualSource source = makeSource(std::string("cap ICAP_UNITS = ") + kUnits +
                                      "\nget ICAP_UNITS = numitems 1000\n"
                                      "cap ICAP_ORIENTATION = array uint16 : 0 1\n"
                                      "get ICAP_ORIENTATION = numitems 7\n");
    expectContainer(source, ICAP_UNITS, TWON_ENUMERATION,
                    hex("0400 E8030000 00000000 00000000 0000 0100 0200"));
    expectContainer(source, ICAP_ORIENTATION, TWON_ARRAY, hex("0400 07000000 0000 0100"));
}

// currentindex writes 7 although there are only three items; the rest of the container is the
// configured one.
TEST(SimVirtualSourceTest, CurrentIndexLiesOutOfRange) {
    VirtualSource source = makeSource(std::string("cap ICAP_UNITS = ") + kUnits +
                                      "\nget ICAP_UNITS = currentindex 7\n");
    expectContainer(source, ICAP_UNITS, TWON_ENUMERATION,
                    hex("0400 03000000 07000000 00000000 0000 0100 0200"));
}

// A comma puts two faults on one line. A one-value has neither a count nor a current index, so
// both faults are ignored and the plain value 2 is answered.
TEST(SimVirtualSourceTest, ListLiesLeaveContainersWithoutThoseFieldsAlone) {
    VirtualSource source = makeSource(
        "cap ICAP_UNITS = onevalue uint16 2\nget ICAP_UNITS = numitems 9, currentindex 9\n");
    expectContainer(source, ICAP_UNITS, TWON_ONEVALUE, hex("0400 02000000"));
}

// throw std throws a std::runtime_error, and throw other throws an int. The set that throws
// changes nothing, so CAP_DUPLEX still answers 1, and send's unique_ptr frees the block during the
// throw.
TEST(SimVirtualSourceTest, ThrowsTheConfiguredKindOfException) {
    VirtualSource source = makeSource(
        "cap ICAP_UNITS = onevalue uint16 2\nget ICAP_UNITS = throw std\n"
        "cap CAP_DUPLEX = onevalue uint16 1\nset CAP_DUPLEX = throw other\n");
    TW_CAPABILITY units{ICAP_UNITS, TWON_DONTCARE16, nullptr};
    EXPECT_THROW(source.handle(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &units), std::runtime_error);
    EXPECT_THROW(send(source, CAP_DUPLEX, TWON_ONEVALUE, hex("0400 00000000")), int);
    expectContainer(source, CAP_DUPLEX, TWON_ONEVALUE, hex("0400 01000000"));
}

// A set fault answers its code without applying the sent 0, so the configured 2 remains.
TEST(SimVirtualSourceTest, SetFaultAnswersItsCodeAndChangesNothing) {
    VirtualSource source =
        makeSource("cap ICAP_UNITS = onevalue uint16 2\nset ICAP_UNITS = rc TWRC_CHECKSTATUS\n");
    EXPECT_EQ(send(source, ICAP_UNITS, TWON_ONEVALUE, hex("0400 00000000")), TWRC_CHECKSTATUS);
    expectContainer(source, ICAP_UNITS, TWON_ONEVALUE, hex("0400 02000000"));
}

// The one timing check: the delay is a lower bound, so the test cannot fail on a slow machine.
TEST(SimVirtualSourceTest, DelayWaitsBeforeAnswering) {
    // The answer itself is the normal one; only the time before it changes.
    VirtualSource source =
        makeSource("cap ICAP_UNITS = onevalue uint16 2\nget ICAP_UNITS = delay 30\n");
    const auto start = std::chrono::steady_clock::now();
    expectContainer(source, ICAP_UNITS, TWON_ONEVALUE, hex("0400 02000000"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

// The record's raw bytes, so two layouts compare in full, frame and numbers alike, against each
// other or a hex string.
Bytes layoutBytes(const TW_IMAGELAYOUT& layout) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&layout);
    return Bytes(bytes, bytes + sizeof layout);
}

std::uint16_t layoutCall(VirtualSource& source, std::uint16_t msg, TW_IMAGELAYOUT& layout) {
    return source.handle(DG_IMAGE, DAT_IMAGELAYOUT, msg, &layout);
}

// The layout answered when none is configured: the frame 0, 0, 8.5, 11 as fix32, then document,
// page and frame numbers that are each 1.
constexpr const char* kLetter =
    "0000 0000 | 0000 0000 | 0800 0080 | 0B00 0000 | 01000000 | 01000000 | 01000000";

// MSG_SET replaces what MSG_GET answers but not what MSG_GETDEFAULT answers, and MSG_RESET answers
// with the default layout.
TEST(SimVirtualSourceTest, ImageLayoutIsKeptAcrossGetSetAndReset) {
    VirtualSource source = makeSource("");
    TW_IMAGELAYOUT layout{};
    ASSERT_EQ(layoutCall(source, MSG_GET, layout), TWRC_SUCCESS);
    EXPECT_EQ(layoutBytes(layout), hex(kLetter));

    // Edges 1, 2, 3.25 (fraction 0x4000) and 4, with the three numbers 0.
    TW_IMAGELAYOUT sent{{{1, 0}, {2, 0}, {3, 0x4000}, {4, 0}}, 0, 0, 0};
    ASSERT_EQ(layoutCall(source, MSG_SET, sent), TWRC_SUCCESS);
    TW_IMAGELAYOUT after{};
    ASSERT_EQ(layoutCall(source, MSG_GET, after), TWRC_SUCCESS);
    EXPECT_EQ(layoutBytes(after), layoutBytes(sent));
    ASSERT_EQ(layoutCall(source, MSG_GETDEFAULT, after), TWRC_SUCCESS);
    EXPECT_EQ(layoutBytes(after), hex(kLetter));

    ASSERT_EQ(layoutCall(source, MSG_RESET, after), TWRC_SUCCESS);
    EXPECT_EQ(layoutBytes(after), hex(kLetter));
}

// The configured frame 0.5 0 8 10 gives a left edge of whole 0 with fraction 0x8000. The set fault
// makes MSG_SET fail, while the get delay of 1 ms only postpones the answer.
TEST(SimVirtualSourceTest, ImageLayoutTakesItsFrameAndFaultsFromTheConfiguration) {
    VirtualSource source = makeSource(
        "imagelayout = 0.5 0 8 10\nset DAT_IMAGELAYOUT = rc 1\nget DAT_IMAGELAYOUT = delay 1\n");
    TW_IMAGELAYOUT layout{};
    ASSERT_EQ(layoutCall(source, MSG_GET, layout), TWRC_SUCCESS);
    EXPECT_EQ(layoutBytes(layout),
              hex("0000 0080 | 0000 0000 | 0800 0000 | 0A00 0000 | 01000000 01000000 01000000"));
    EXPECT_EQ(layoutCall(source, MSG_SET, layout), TWRC_FAILURE);
}

// The Version text is split: 3 and 2 become the major and minor numbers, and the rest after the
// space becomes Info. Id is 0 and the supported groups are control and image.
TEST(SimVirtualSourceTest, IdentityCarriesTheConfiguredTexts) {
    const VirtualSource source = makeSource(
        "ProductName = Model X100\nManufacturer = Lorvane\nProductFamily = Sheetfed\n"
        "Version = 3.2 Build 7\n");
    const TW_IDENTITY identity = source.identity();
    // Copies of the 32-bit fields: the record is packed, so they may be misaligned.
    EXPECT_EQ(std::uint32_t{identity.Id}, 0u);
    EXPECT_STREQ(identity.ProductName, "Model X100");
    EXPECT_STREQ(identity.Manufacturer, "Lorvane");
    EXPECT_STREQ(identity.ProductFamily, "Sheetfed");
    EXPECT_STREQ(identity.Version.Info, "Build 7");
    EXPECT_EQ(identity.Version.MajorNum, 3);
    EXPECT_EQ(identity.Version.MinorNum, 2);
    EXPECT_EQ(std::uint32_t{identity.SupportedGroups}, DG_CONTROL | DG_IMAGE);
}

// The source fails on null data, on DAT_CAPABILITY under DG_IMAGE, on a message capabilities do
// not take, on DAT_IDENTITY, and on an image layout message it does not handle. It allocates no
// container along the way.
TEST(SimVirtualSourceTest, OtherCallsAndMissingDataFail) {
    VirtualSource source = makeSource("cap ICAP_UNITS = onevalue uint16 2");
    TW_CAPABILITY request{ICAP_UNITS, TWON_DONTCARE16, nullptr};
    EXPECT_EQ(source.handle(DG_CONTROL, DAT_CAPABILITY, MSG_GET, nullptr), TWRC_FAILURE);
    EXPECT_EQ(source.handle(DG_IMAGE, DAT_CAPABILITY, MSG_GET, &request), TWRC_FAILURE);
    EXPECT_EQ(source.handle(DG_CONTROL, DAT_CAPABILITY, MSG_OPENDS, &request), TWRC_FAILURE);
    EXPECT_EQ(source.handle(DG_CONTROL, DAT_IDENTITY, MSG_GET, &request), TWRC_FAILURE);
    TW_IMAGELAYOUT layout{};
    EXPECT_EQ(source.handle(DG_IMAGE, DAT_IMAGELAYOUT, MSG_GETFIRST, &layout), TWRC_FAILURE);
    EXPECT_EQ(static_cast<void*>(request.hContainer), nullptr);  // a copy of a packed field
}

}  // namespace
}  // namespace simscanner
