// Each fault the configuration can inject, through the real library: return codes of manager
// messages and of capability calls, exceptions out of DSM_Entry, delays, containers of another
// kind or with lies in them, and identity walks that never end.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <stdexcept>

#include "tests/support/case_name.h"
#include "tests/tools/loaded_manager.h"
#include "tests/tools/simscanner_test_bytes.h"
#include "tools/simscanner/sim_harness.h"

namespace simscanner {
namespace {

using namespace twain;
using testing_bytes::hex;
using testing_manager::identityNamed;
using testing_manager::LoadedManager;

// Return codes of one bracket's manager messages, in order: MSG_OPENDSM, MSG_GETFIRST,
// MSG_OPENDS of "Model X100", MSG_CLOSEDS, MSG_CLOSEDSM.
using BracketCodes = std::array<std::uint16_t, 5>;

// Runs one open/close bracket and records every message's return code without stopping early. A
// failed step therefore shows how each later step answers after it. The walked record starts
// zeroed, and the source identity carries only its name with Id 0.
BracketCodes runBracket(LoadedManager& manager) {
    BracketCodes codes{};
    TW_IDENTITY walked{};
    TW_IDENTITY source = identityNamed("Model X100");
    codes[0] = manager.openManager();
    codes[1] = manager.manager(DAT_IDENTITY, MSG_GETFIRST, &walked);
    codes[2] = manager.openSource(source);
    codes[3] = manager.closeSource(source);
    codes[4] = manager.closeManager();
    return codes;
}

// managerLines goes under a [manager] header, and the two source fields become the sections for
// Model X100 and Model Y200. A fault placed in the second section shows whether it reaches the
// first.
struct MessageFaultCase {
    const char* title;
    const char* managerLines;
    const char* firstSourceLines;   // "Model X100", which the bracket opens
    const char* secondSourceLines;  // "Model Y200"
    BracketCodes expected;
};

// Prints the title alone, so test names and failure messages name the row.
void PrintTo(const MessageFaultCase& row, std::ostream* out) {
    *out << row.title;
}

class MessageFaultTest : public testing::TestWithParam<MessageFaultCase> {};

TEST_P(MessageFaultTest, AnswersItsCodeAndLeavesTheStateAsARefusalWould) {
    const MessageFaultCase& row = GetParam();
    // The scanner is declared before the manager, so it is constructed first and destroyed last,
    // and it outlives every call the library makes.
    SimulatedScanner scanner(std::string("[manager]\n") + row.managerLines + "\n" +
                             sourceSection("Model X100", row.firstSourceLines) +
                             sourceSection("Model Y200", row.secondSourceLines));
    LoadedManager manager;
    EXPECT_EQ(runBracket(manager), row.expected);
}

// These short names keep the rows readable. In the rows, rc 1 in a configuration comes back as F
// and rc 2 comes back as C.
constexpr std::uint16_t S = TWRC_SUCCESS, F = TWRC_FAILURE, C = TWRC_CHECKSTATUS;

// A CHECKSTATUS answer to MSG_OPENDSM leaves the manager closed just as a failure does, so the
// four later messages fail. A MSG_OPENDS fault on Model Y200 leaves Model X100's bracket
// untouched.
INSTANTIATE_TEST_SUITE_P(
    SimManager, MessageFaultTest,
    testing::Values(
        MessageFaultCase{"no fault", "", "", "", {S, S, S, S, S}},
        // A manager that did not open refuses everything after it.
        MessageFaultCase{"MSG_OPENDSM", "MSG_OPENDSM = rc 1", "", "", {F, F, F, F, F}},
        MessageFaultCase{"MSG_OPENDSM checkstatus", "MSG_OPENDSM = rc 2", "", "", {C, F, F, F, F}},
        MessageFaultCase{"MSG_GETFIRST", "MSG_GETFIRST = rc 1", "", "", {S, F, S, S, S}},
        // No source open: nothing to close, and the manager closes.
        MessageFaultCase{"MSG_OPENDS", "MSG_OPENDS = rc 1", "", "", {S, S, F, F, S}},
        // The source stays open, so the manager refuses to close.
        MessageFaultCase{"MSG_CLOSEDS", "MSG_CLOSEDS = rc 2", "", "", {S, S, S, C, F}},
        MessageFaultCase{"MSG_CLOSEDSM", "MSG_CLOSEDSM = rc 1", "", "", {S, S, S, S, F}},
        MessageFaultCase{"MSG_OPENDS of this source", "", "MSG_OPENDS = rc 1", "", {S, S, F, F, S}},
        MessageFaultCase{
            "MSG_OPENDS of another source", "", "", "MSG_OPENDS = rc 1", {S, S, S, S, S}},
        MessageFaultCase{
            "MSG_CLOSEDS of this source", "", "MSG_CLOSEDS = rc 1", "", {S, S, S, F, F}}),
    testing_support::PrintedCaseName());

// The bracket's last code shows the close failing. The manager then still counts as open, so a
// second MSG_OPENDSM is refused instead of succeeding.
TEST(SimManagerFaultTest, AManagerLeftOpenByAFailedCloseRefusesTheNextOpen) {
    SimulatedScanner scanner("[manager]\nMSG_CLOSEDSM = rc 1\n" + sourceSection("Model X100"));
    LoadedManager manager;
    ASSERT_EQ(runBracket(manager), (BracketCodes{S, S, S, S, F}));
    EXPECT_EQ(manager.openManager(), TWRC_FAILURE);
}

// The kind of exception the configuration asks for. "throw std" arrives as a std::runtime_error
// and "throw other" as an int, as ThrowTest checks.
enum class Thrown { Standard, Other };

// call performs the messages that lead up to the faulted one and returns that message's code. dat
// and msg name the message expected last in the trace.
struct ThrowCase {
    const char* title;
    const char* config;  // lines of the source "Model X100"'s section, or a [manager] section
    std::uint16_t (*call)(LoadedManager&);
    Thrown thrown;
    std::uint16_t dat;
    std::uint16_t msg;
};

void PrintTo(const ThrowCase& row, std::ostream* out) {
    *out << row.title;
}

// ThrowTest passes these as call. Each one checks its setup steps with EXPECT_EQ and returns the
// code of the one step meant to throw, which never returns when the fault fires.
std::uint16_t openManager(LoadedManager& manager) {
    return manager.openManager();
}

std::uint16_t openAndClose(LoadedManager& manager) {
    EXPECT_EQ(manager.openManager(), TWRC_SUCCESS);
    return manager.closeManager();
}

std::uint16_t openSource(LoadedManager& manager) {
    EXPECT_EQ(manager.openManager(), TWRC_SUCCESS);
    TW_IDENTITY source = identityNamed("Model X100");
    return manager.openSource(source);
}

std::uint16_t getUnits(LoadedManager& manager) {
    TW_IDENTITY source = identityNamed("Model X100");
    EXPECT_EQ(manager.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(manager.openSource(source), TWRC_SUCCESS);
    // length 0: only the return code matters here, so no container bytes are read.
    return manager.get(source, ICAP_UNITS, 0).returnCode;
}

std::uint16_t setUnits(LoadedManager& manager) {
    TW_IDENTITY source = identityNamed("Model X100");
    EXPECT_EQ(manager.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(manager.openSource(source), TWRC_SUCCESS);
    // The six bytes form a one-value: item type 0x0004 little-endian, the same type the uint16
    // ICAP_UNITS reads back with, then the four-byte value 0.
    return manager.set(source, ICAP_UNITS, TWON_ONEVALUE, hex("0400 00000000"));
}

std::uint16_t getLayout(LoadedManager& manager) {
    TW_IDENTITY source = identityNamed("Model X100");
    EXPECT_EQ(manager.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(manager.openSource(source), TWRC_SUCCESS);
    TW_IMAGELAYOUT layout{};
    // Image layout is a DG_IMAGE message rather than a capability, so its fault is configured as
    // get DAT_IMAGELAYOUT.
    return manager.source(source, DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout);
}

class ThrowTest : public testing::TestWithParam<ThrowCase> {};

// The exception leaves DSM_Entry as the configuration says, and the trace still shows the call.
TEST_P(ThrowTest, LeavesDsmEntryAndIsTraced) {
    const ThrowCase& row = GetParam();
    // Every row shares a Model X100 section holding ICAP_UNITS. row.config is appended to it,
    // either as more lines of that section or as a new [manager] section.
    SimulatedScanner scanner(sourceSection("Model X100", "cap ICAP_UNITS = onevalue uint16 2\n") +
                             row.config);
    LoadedManager manager;
    if (row.thrown == Thrown::Standard) {
        // EXPECT_THROW fails if the exception has any other type, so a std row that threw an int
        // would fail here.
        EXPECT_THROW(row.call(manager), std::runtime_error);
    } else {
        EXPECT_THROW(row.call(manager), int);
    }
    // Read after the throw. The last entry must be the faulted message, recorded with
    // kReturnCodeThrown in place of a return code.
    const auto trace = scanner.trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().dat, row.dat) << describe(trace.back());
    EXPECT_EQ(trace.back().msg, row.msg) << describe(trace.back());
    EXPECT_EQ(trace.back().returnCode, kReturnCodeThrown) << describe(trace.back());
}

INSTANTIATE_TEST_SUITE_P(
    SimManager, ThrowTest,
    testing::Values(ThrowCase{"MSG_OPENDSM std", "[manager]\nMSG_OPENDSM = throw std", openManager,
                              Thrown::Standard, DAT_PARENT, MSG_OPENDSM},
                    ThrowCase{"MSG_OPENDSM other", "[manager]\nMSG_OPENDSM = throw other",
                              openManager, Thrown::Other, DAT_PARENT, MSG_OPENDSM},
                    ThrowCase{"MSG_CLOSEDSM other", "[manager]\nMSG_CLOSEDSM = throw other",
                              openAndClose, Thrown::Other, DAT_PARENT, MSG_CLOSEDSM},
                    ThrowCase{"MSG_OPENDS of the source", "MSG_OPENDS = throw std", openSource,
                              Thrown::Standard, DAT_IDENTITY, MSG_OPENDS},
                    ThrowCase{"capability get", "get ICAP_UNITS = throw std", getUnits,
                              Thrown::Standard, DAT_CAPABILITY, MSG_GET},
                    ThrowCase{"capability set", "set ICAP_UNITS = throw other", setUnits,
                              Thrown::Other, DAT_CAPABILITY, MSG_SET},
                    ThrowCase{"image layout get", "get DAT_IMAGELAYOUT = throw other", getLayout,
                              Thrown::Other, DAT_IMAGELAYOUT, MSG_GET}),
    testing_support::PrintedCaseName());

// A fault on one capability leaves the others alone. The failed gamma read hands back no
// container. The set answered with CHECKSTATUS did not change ICAP_UNITS, which still reads back
// as 0400 02000000, the configured value 2.
TEST(SimManagerFaultTest, CapabilityReturnCodesComeThroughTheManager) {
    SimulatedScanner scanner(sourceSection("Model X100",
                                           "cap ICAP_UNITS = onevalue uint16 2\n"
                                           "cap ICAP_GAMMA = onevalue fix32 2.2\n"
                                           "get ICAP_GAMMA = rc 1\n"
                                           "set ICAP_UNITS = rc TWRC_CHECKSTATUS\n"));
    LoadedManager manager;
    TW_IDENTITY source = identityNamed("Model X100");
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    ASSERT_EQ(manager.openSource(source), TWRC_SUCCESS);
    const auto gamma = manager.get(source, ICAP_GAMMA, 0);
    EXPECT_EQ(gamma.returnCode, TWRC_FAILURE);
    EXPECT_FALSE(gamma.hasContainer);
    EXPECT_EQ(manager.set(source, ICAP_UNITS, TWON_ONEVALUE, hex("0400 00000000")),
              TWRC_CHECKSTATUS);
    EXPECT_EQ(manager.get(source, ICAP_UNITS, 6).bytes, hex("0400 02000000"));
}

// get * faults every read of Model X100 only. Model Y200 still answers its own CAP_DUPLEX, and a
// set on the failing source still succeeds because the wildcard covers reads alone.
TEST(SimManagerFaultTest, EveryCapabilityReadOfASourceCanFail) {
    SimulatedScanner scanner(sourceSection("Model X100",
                                           "cap ICAP_UNITS = onevalue uint16 2\n"
                                           "cap CAP_DUPLEX = onevalue uint16 1\nget * = rc 1\n") +
                             sourceSection("Model Y200", "cap CAP_DUPLEX = onevalue uint16 1\n"));
    LoadedManager manager;
    TW_IDENTITY failing = identityNamed("Model X100");
    TW_IDENTITY healthy = identityNamed("Model Y200");
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    ASSERT_EQ(manager.openSource(failing), TWRC_SUCCESS);
    ASSERT_EQ(manager.openSource(healthy), TWRC_SUCCESS);
    EXPECT_EQ(manager.get(failing, ICAP_UNITS, 0).returnCode, TWRC_FAILURE);
    EXPECT_EQ(manager.get(failing, CAP_DUPLEX, 0).returnCode, TWRC_FAILURE);
    EXPECT_EQ(manager.get(healthy, CAP_DUPLEX, 6).returnCode, TWRC_SUCCESS);
    EXPECT_EQ(manager.set(failing, ICAP_UNITS, TWON_ONEVALUE, hex("0400 00000000")), TWRC_SUCCESS);
}

struct ContainerFaultCase {
    const char* title;
    const char* lines;
    std::uint16_t cap;
    std::uint16_t conType;
    // Hex of the container the source should hand back. Its size is also the number of bytes read,
    // so an empty string means both no container and nothing to read.
    const char* bytes;  // "" for no container
};

void PrintTo(const ContainerFaultCase& row, std::ostream* out) {
    *out << row.title;
}

class ContainerFaultTest : public testing::TestWithParam<ContainerFaultCase> {};

TEST_P(ContainerFaultTest, ComesBackAsConfigured) {
    const ContainerFaultCase& row = GetParam();
    SimulatedScanner scanner(sourceSection("Model X100", row.lines));
    LoadedManager manager;
    TW_IDENTITY source = identityNamed("Model X100");
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    ASSERT_EQ(manager.openSource(source), TWRC_SUCCESS);
    const auto expected = hex(row.bytes);
    // The expected size is passed as length, so the comparison covers exactly the bytes the row
    // names.
    const auto answer = manager.get(source, row.cap, expected.size());
    EXPECT_EQ(answer.returnCode, TWRC_SUCCESS);
    EXPECT_EQ(answer.conType, row.conType);
    EXPECT_EQ(answer.hasContainer, !expected.empty());
    EXPECT_EQ(answer.bytes, expected);
}

// Fields are little-endian: the item type, then NumItems, CurrentIndex, DefaultIndex and the items
// for an enumeration, or min, max, step, default and current for a range. The numitems row
// declares E8030000, which is 1000, yet it carries only the two items 1 and 8. The currentindex
// row carries three items with index 7.
INSTANTIATE_TEST_SUITE_P(
    SimManager, ContainerFaultTest,
    testing::Values(
        ContainerFaultCase{
            "feeder as an enumeration", "cap CAP_FEEDERLOADED = enumeration bool current=1 : 0 1",
            CAP_FEEDERLOADED, TWON_ENUMERATION, "0600 02000000 01000000 00000000 0000 0100"},
        ContainerFaultCase{"feeder as a range", "cap CAP_FEEDERLOADED = range bool 0 1 1 0 1",
                           CAP_FEEDERLOADED, TWON_RANGE,
                           "0600 00000000 01000000 01000000 00000000 01000000"},
        ContainerFaultCase{"success without a container",
                           "cap CAP_DUPLEX = onevalue uint16 1\nget CAP_DUPLEX = nocontainer",
                           CAP_DUPLEX, TWON_ONEVALUE, ""},
        ContainerFaultCase{"more items declared than allocated",
                           "cap ICAP_BITDEPTH = enumeration uint16 : 1 8\n"
                           "get ICAP_BITDEPTH = numitems 1000",
                           ICAP_BITDEPTH, TWON_ENUMERATION,
                           "0400 E8030000 00000000 00000000 0100 0800"},
        ContainerFaultCase{"current index out of range",
                           "cap ICAP_UNITS = enumeration uint16 : 0 1 2\n"
                           "get ICAP_UNITS = currentindex 7",
                           ICAP_UNITS, TWON_ENUMERATION,
                           "0400 03000000 07000000 00000000 0000 0100 0200"}),
    testing_support::PrintedCaseName());

// With endless-success the walk wraps around instead of ending. GETFIRST gives Model X100, then
// odd steps give Model Y200 and even steps give Model X100 again, across 99 GETNEXT calls.
TEST(SimManagerFaultTest, AnEndlessSuccessfulWalkGoesRoundTheSourcesForEver) {
    SimulatedScanner scanner("[manager]\nwalk = endless-success\n" + sourceSection("Model X100") +
                             sourceSection("Model Y200"));
    LoadedManager manager;
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    TW_IDENTITY identity{};
    ASSERT_EQ(manager.manager(DAT_IDENTITY, MSG_GETFIRST, &identity), TWRC_SUCCESS);
    for (int step = 1; step < 100; ++step) {
        // Cleared before every call, so the name checked is the one this call wrote and not one
        // left over from the step before.
        identity = TW_IDENTITY{};
        ASSERT_EQ(manager.manager(DAT_IDENTITY, MSG_GETNEXT, &identity), TWRC_SUCCESS);
        EXPECT_STREQ(identity.ProductName, step % 2 == 0 ? "Model X100" : "Model Y200");
    }
}

// With endless-failure, every GETNEXT answers TWRC_FAILURE and never signals the end of the list,
// here 100 times in a row.
TEST(SimManagerFaultTest, AnEndlessFailingWalkNeverEndsTheList) {
    SimulatedScanner scanner("[manager]\nwalk = endless-failure\n" + sourceSection("Model X100"));
    LoadedManager manager;
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    TW_IDENTITY identity{};
    ASSERT_EQ(manager.manager(DAT_IDENTITY, MSG_GETFIRST, &identity), TWRC_SUCCESS);
    for (int step = 0; step < 100; ++step) {
        ASSERT_EQ(manager.manager(DAT_IDENTITY, MSG_GETNEXT, &identity), TWRC_FAILURE);
    }
}

// The one timing check: the delay is a lower bound, so the test cannot fail on a slow machine.
TEST(SimManagerFaultTest, ADelayedMessageStillAnswers) {
    // The delay is in milliseconds, as the 40 ms bound below shows.
    SimulatedScanner scanner("[manager]\nMSG_OPENDSM = delay 40\n" + sourceSection("Model X100"));
    LoadedManager manager;
    // steady_clock is used so that a change to the wall clock during the call cannot shorten the
    // measured time.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(manager.openManager(), TWRC_SUCCESS);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    // The delayed open still opened the manager, so it closes normally.
    EXPECT_EQ(manager.closeManager(), TWRC_SUCCESS);
}

}  // namespace
}  // namespace simscanner
