// The simulated manager through the real dynamic loader: what the library exports, the identity
// walk, which source MSG_OPENDS opens, the state rules, and capability calls passed to the open
// source, whose values persist while the configuration stays as it is.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "scoped_variable.h"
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

// Three sources, only the first with a duplex value; the walk gives them Ids 1, 2 and 3 in this
// order, which the open cases rely on.
const std::string kThreeScanners =
    sourceSection("Model X100", "cap CAP_DUPLEX = onevalue uint16 1\n") +
    sourceSection("Model Y200") + sourceSection("Model Z300");

// One identity call's outcome; the defaulted == and the << overload let gtest compare whole
// vectors of steps and print them on failure.
struct WalkStep {
    std::uint16_t returnCode;
    std::uint32_t id;
    std::string productName;
    friend bool operator==(const WalkStep&, const WalkStep&) = default;
};

std::ostream& operator<<(std::ostream& out, const WalkStep& step) {
    return out << step.returnCode << " " << step.id << " \"" << step.productName << "\"";
}

// MSG_GETFIRST, then MSG_GETNEXT, `steps` calls in all, each with a zeroed record.
std::vector<WalkStep> walk(LoadedManager& manager, std::size_t steps) {
    std::vector<WalkStep> result;
    for (std::size_t step = 0; step < steps; ++step) {
        // A fresh zeroed record each call, so Id 0 and an empty name at the end of the list come
        // from the manager leaving them untouched, not from an earlier step.
        TW_IDENTITY identity{};
        const std::uint16_t returnCode =
            manager.manager(DAT_IDENTITY, step == 0 ? MSG_GETFIRST : MSG_GETNEXT, &identity);
        result.push_back({returnCode, identity.Id, identity.ProductName});
    }
    return result;
}

TEST(SimulatedManagerTest, ExportsDsmEntryAndNothingOfItsInsides) {
    LoadedManager manager;
    // DSM_Entry is the one name that must be found; the two mangled names that follow are internal
    // C++ symbols that must stay hidden.
    EXPECT_NE(platform::findSymbol(manager.library(), "DSM_Entry"), nullptr);
    // simscanner::VirtualSource::handle(unsigned, unsigned short, unsigned short, void*)
    EXPECT_EQ(
        platform::findSymbol(manager.library(), "_ZN10simscanner13VirtualSource6handleEjttPv"),
        nullptr);
    // A second internal symbol, from the platform namespace, that must not be exported either.
    EXPECT_EQ(platform::findSymbol(manager.library(), "_ZN8platform11globalAllocEm"), nullptr);
}

TEST(SimulatedManagerTest, WalkListsTheSourcesInOrderThenEndsTheList) {
    SimulatedScanner scanner(kThreeScanners);
    LoadedManager manager;
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    // Five calls over three sources: three successes with Ids counting from 1, then ENDOFLIST
    // twice, so asking past the end keeps answering ENDOFLIST rather than failing.
    EXPECT_EQ(walk(manager, 5), (std::vector<WalkStep>{{TWRC_SUCCESS, 1, "Model X100"},
                                                       {TWRC_SUCCESS, 2, "Model Y200"},
                                                       {TWRC_SUCCESS, 3, "Model Z300"},
                                                       {TWRC_ENDOFLIST, 0, ""},
                                                       {TWRC_ENDOFLIST, 0, ""}}));
    // A new MSG_GETFIRST starts over.
    EXPECT_EQ(walk(manager, 1), (std::vector<WalkStep>{{TWRC_SUCCESS, 1, "Model X100"}}));
    EXPECT_EQ(manager.closeManager(), TWRC_SUCCESS);
}

TEST(SimulatedManagerTest, AManagerWithoutSourcesEndsTheListAtOnce) {
    // A manager section alone yields no sources.
    SimulatedScanner scanner("[manager]\n");
    LoadedManager manager;
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(walk(manager, 2),
              (std::vector<WalkStep>{{TWRC_ENDOFLIST, 0, ""}, {TWRC_ENDOFLIST, 0, ""}}));
    TW_IDENTITY fallback{};
    // Even the default open, with Id 0 and an empty name, fails when there is no first source to
    // fall back to.
    EXPECT_EQ(manager.openSource(fallback), TWRC_FAILURE);
}

// One open attempt: the Id and name put into the request, the return code expected, and on success
// the name and Id the manager writes back into the record.
struct OpenCase {
    const char* title;
    std::uint32_t id;
    const char* productName;
    std::uint16_t returnCode;
    const char* opened;  // ProductName filled in on success
    std::uint32_t openedId;
};

// gtest shows a row through PrintTo; only the title is printed.
void PrintTo(const OpenCase& row, std::ostream* out) {
    *out << row.title;
}

class OpenSourceTest : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenSourceTest, OpensTheSourceAskedFor) {
    const OpenCase& row = GetParam();
    SimulatedScanner scanner(kThreeScanners);
    LoadedManager manager;
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    TW_IDENTITY identity = identityNamed(row.productName, row.id);
    ASSERT_EQ(manager.openSource(identity), row.returnCode);
    if (row.returnCode == TWRC_SUCCESS) {
        EXPECT_STREQ(identity.ProductName, row.opened);
        EXPECT_EQ(std::uint32_t{identity.Id}, row.openedId);  // a copy: the record is packed
        // The manager fills in the manufacturer on success although the request left it empty.
        EXPECT_STREQ(identity.Manufacturer, "Lorvane");
        EXPECT_EQ(manager.closeSource(identity), TWRC_SUCCESS);
    }
    EXPECT_EQ(manager.closeManager(), TWRC_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(
    SimManager, OpenSourceTest,
    testing::Values(OpenCase{"by exact name", 0, "Model Y200", TWRC_SUCCESS, "Model Y200", 2},
                    OpenCase{"name wins over Id", 3, "Model Y200", TWRC_SUCCESS, "Model Y200", 2},
                    OpenCase{"Id 0 and no name: the default, the first", 0, "", TWRC_SUCCESS,
                             "Model X100", 1},
                    OpenCase{"by Id without a name", 3, "", TWRC_SUCCESS, "Model Z300", 3},
                    OpenCase{"unknown name", 0, "Model Q", TWRC_FAILURE, "", 0},
                    OpenCase{"letter case counts", 0, "model y200", TWRC_FAILURE, "", 0},
                    OpenCase{"a prefix is not the name", 0, "Model Y20", TWRC_FAILURE, "", 0},
                    OpenCase{"unknown Id", 4, "", TWRC_FAILURE, "", 0}),
    testing_support::PrintedCaseName());

TEST(SimulatedManagerTest, ANameOfAllThirtyFourBytesIsComparedWhole) {
    SimulatedScanner scanner(sourceSection("Model X100"));
    LoadedManager manager;
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    TW_IDENTITY identity{};
    // With no terminating zero, the name fills the whole array; it matches no source, so the open
    // fails.
    std::memset(identity.ProductName, 'M', kStr32Size);  // no terminating zero
    EXPECT_EQ(manager.openSource(identity), TWRC_FAILURE);
}

// Steps through closed manager, open manager, open source and back again, trying at each stage
// calls that belong to another one.
TEST(SimulatedManagerTest, CallsOutOfStateFail) {
    SimulatedScanner scanner(kThreeScanners);
    LoadedManager manager;
    TW_IDENTITY first = identityNamed("Model X100");
    TW_IDENTITY any{};

    // Closed manager.
    EXPECT_EQ(manager.manager(DAT_IDENTITY, MSG_GETFIRST, &any), TWRC_FAILURE);
    EXPECT_EQ(manager.openSource(first), TWRC_FAILURE);
    EXPECT_EQ(manager.closeManager(), TWRC_FAILURE);

    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(manager.openManager(), TWRC_FAILURE);
    // GETNEXT before any GETFIRST fails rather than starting a walk.
    EXPECT_EQ(manager.manager(DAT_IDENTITY, MSG_GETNEXT, &any), TWRC_FAILURE);  // no GETFIRST
    EXPECT_EQ(manager.closeSource(first), TWRC_FAILURE);                        // not open
    EXPECT_EQ(manager.get(first, CAP_DUPLEX, 0).returnCode, TWRC_FAILURE);      // not open

    ASSERT_EQ(manager.openSource(first), TWRC_SUCCESS);
    TW_IDENTITY again = identityNamed("Model X100");
    EXPECT_EQ(manager.openSource(again), TWRC_FAILURE);  // already open
    // A source must be closed before its manager can be.
    EXPECT_EQ(manager.closeManager(), TWRC_FAILURE);     // a source is still open
    EXPECT_EQ(manager.get(first, CAP_DUPLEX, 6).returnCode, TWRC_SUCCESS);

    ASSERT_EQ(manager.closeSource(first), TWRC_SUCCESS);
    EXPECT_EQ(manager.get(first, CAP_DUPLEX, 0).returnCode, TWRC_FAILURE);  // closed again
    EXPECT_EQ(manager.closeManager(), TWRC_SUCCESS);
    EXPECT_EQ(manager.closeManager(), TWRC_FAILURE);
}

TEST(SimulatedManagerTest, MessagesTheManagerDoesNotKnowFail) {
    SimulatedScanner scanner(kThreeScanners);
    LoadedManager manager;
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    TW_IDENTITY any{};
    // A capability request addressed to the manager instead of a source.
    TW_CAPABILITY request{CAP_DUPLEX, TWON_DONTCARE16, nullptr};
    EXPECT_EQ(manager.manager(DAT_IDENTITY, MSG_SET, &any), TWRC_FAILURE);
    EXPECT_EQ(manager.manager(DAT_CAPABILITY, MSG_GET, &request), TWRC_FAILURE);
    // A known triplet with null data fails too.
    EXPECT_EQ(manager.manager(DAT_IDENTITY, MSG_GETFIRST, nullptr), TWRC_FAILURE);
    EXPECT_EQ(manager.closeManager(), TWRC_SUCCESS);
}

// Two sources are open at once with different duplex values, and each answers with its own, so a
// capability call reaches the source named by its identity.
TEST(SimulatedManagerTest, EveryOpenSourceAnswersForItself) {
    SimulatedScanner scanner(sourceSection("Model X100", "cap CAP_DUPLEX = onevalue uint16 1\n") +
                             sourceSection("Model Y200", "cap CAP_DUPLEX = onevalue uint16 2\n"));
    LoadedManager manager;
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    TW_IDENTITY first = identityNamed("Model X100");
    TW_IDENTITY second = identityNamed("Model Y200");
    ASSERT_EQ(manager.openSource(first), TWRC_SUCCESS);
    ASSERT_EQ(manager.openSource(second), TWRC_SUCCESS);
    EXPECT_EQ(manager.get(first, CAP_DUPLEX, 6).bytes, hex("0400 01000000"));
    EXPECT_EQ(manager.get(second, CAP_DUPLEX, 6).bytes, hex("0400 02000000"));
    EXPECT_EQ(manager.closeSource(first), TWRC_SUCCESS);
    EXPECT_EQ(manager.closeSource(second), TWRC_SUCCESS);
    EXPECT_EQ(manager.closeManager(), TWRC_SUCCESS);
}

// One bracket: open manager and source, run `body` on the source, close both.
template <typename Body>
void bracket(LoadedManager& manager, const std::string& productName, Body body) {
    // ASSERT in a void helper returns from bracket only, so the calling test carries on after a
    // failed step.
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    TW_IDENTITY identity = identityNamed(productName);
    ASSERT_EQ(manager.openSource(identity), TWRC_SUCCESS);
    body(identity);
    ASSERT_EQ(manager.closeSource(identity), TWRC_SUCCESS);
    ASSERT_EQ(manager.closeManager(), TWRC_SUCCESS);
}

TEST(SimulatedManagerTest, SetValuesPersistAcrossBracketsUntilTheConfigurationChanges) {
    const std::string config = sourceSection("Model X100", "cap ICAP_UNITS = onevalue uint16 2\n");
    SimulatedScanner scanner(config);
    LoadedManager manager;
    bracket(manager, "Model X100", [&](TW_IDENTITY& source) {
        EXPECT_EQ(manager.set(source, ICAP_UNITS, TWON_ONEVALUE, hex("0400 00000000")),
                  TWRC_SUCCESS);
    });
    // Writing identical text counts as no change, so the value set in the first bracket survives
    // the close and reopen.
    scanner.writeConfig(config);  // the same content: nothing to reload
    bracket(manager, "Model X100", [&](TW_IDENTITY& source) {
        EXPECT_EQ(manager.get(source, ICAP_UNITS, 6).bytes, hex("0400 00000000"));
    });
    // A comment line changes the text but not the meaning; that is enough to reload, and the
    // configured value comes back.
    scanner.writeConfig(config + "# changed\n");
    bracket(manager, "Model X100", [&](TW_IDENTITY& source) {
        EXPECT_EQ(manager.get(source, ICAP_UNITS, 6).bytes, hex("0400 02000000"));
    });
}

// A changed configuration is a new machine, whatever state the old one was left in.
TEST(SimulatedManagerTest, AChangedConfigurationReplacesAManagerLeftOpen) {
    SimulatedScanner scanner(sourceSection("Model X100"));
    LoadedManager manager;
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    TW_IDENTITY identity = identityNamed("Model X100");
    // The first machine is left with its manager and a source open, so a second open fails.
    ASSERT_EQ(manager.openSource(identity), TWRC_SUCCESS);
    EXPECT_EQ(manager.openManager(), TWRC_FAILURE);

    scanner.writeConfig(sourceSection("Model W"));
    // After the configuration changes, the same open succeeds and the walk lists only the new
    // source, again as Id 1.
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(walk(manager, 2),
              (std::vector<WalkStep>{{TWRC_SUCCESS, 1, "Model W"}, {TWRC_ENDOFLIST, 0, ""}}));
    EXPECT_EQ(manager.closeManager(), TWRC_SUCCESS);
}

TEST(SimulatedManagerTest, FeederLoadedFollowsThePaperFileThroughTheManager) {
    SimulatedScanner scanner(sourceSection("Model X100", "paper = paper\n"));
    LoadedManager manager;
    bracket(manager, "Model X100", [&](TW_IDENTITY& source) {
        // The paper file does not exist yet; the answer changes while the source stays open, so
        // the file is looked at on each get.
        EXPECT_EQ(manager.get(source, CAP_FEEDERLOADED, 6).bytes, hex("0600 00000000"));
        scanner.setPaper(true);
        EXPECT_EQ(manager.get(source, CAP_FEEDERLOADED, 6).bytes, hex("0600 01000000"));
    });
}

using testing_support::ScopedVariable;

TEST(SimulatedManagerTest, WithoutAConfigurationThereIsOneScannerWithoutPaper) {
    SimulatedScanner scanner("");
    // The configuration variable is removed for this test, so the manager runs with no
    // configuration and falls back to a built-in scanner.
    ScopedVariable noConfig("QUORVEL_SIM_CONFIG", nullptr);
    LoadedManager manager;
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(walk(manager, 2), (std::vector<WalkStep>{{TWRC_SUCCESS, 1, "Quorvel Virtual Scanner"},
                                                       {TWRC_ENDOFLIST, 0, ""}}));
    TW_IDENTITY fallback{};
    // A zeroed identity opens that one scanner as the default.
    ASSERT_EQ(manager.openSource(fallback), TWRC_SUCCESS);
    EXPECT_EQ(manager.get(fallback, CAP_FEEDERLOADED, 6).bytes, hex("0600 00000000"));
    EXPECT_EQ(manager.closeSource(fallback), TWRC_SUCCESS);
    EXPECT_EQ(manager.closeManager(), TWRC_SUCCESS);
}

TEST(SimulatedManagerTest, AnUnreadableConfigurationRefusesToOpenAndSaysWhy) {
    SimulatedScanner scanner(sourceSection("Model X100"));
    // A path in the scanner's folder that is never written.
    const std::string missing = scanner.folder() + "/missing.conf";
    ScopedVariable config("QUORVEL_SIM_CONFIG", missing.c_str());
    LoadedManager manager;
    EXPECT_EQ(manager.openManager(), TWRC_FAILURE);
    // The reason is recorded in the trace file and comes back through traceErrors.
    EXPECT_EQ(scanner.traceErrors(),
              std::vector<std::string>{"cannot read the configuration file " + missing});
}

TEST(SimulatedManagerTest, MalformedLinesAreSkippedAndNotedInTheTrace) {
    SimulatedScanner scanner(sourceSection("Model X100",
                                           "cap ICAP_UNITS = onevalue uint16 x\n"
                                           "cap CAP_DUPLEX = onevalue uint16 1\n"));
    LoadedManager manager;
    bracket(manager, "Model X100", [&](TW_IDENTITY& source) {
        // The malformed line is skipped, so its capability is unknown, while the next line still
        // loads.
        EXPECT_EQ(manager.get(source, ICAP_UNITS, 0).returnCode, TWRC_FAILURE);
        EXPECT_EQ(manager.get(source, CAP_DUPLEX, 6).returnCode, TWRC_SUCCESS);
    });
    EXPECT_EQ(scanner.traceErrors(),
              std::vector<std::string>{"line 3: not a number from 0 to 65535: x: "
                                       "cap ICAP_UNITS = onevalue uint16 x"});
    // Reported once, when the configuration is loaded.
    bracket(manager, "Model X100", [](TW_IDENTITY&) {});
    // The second bracket reuses the unchanged configuration without loading it again, so the error
    // is still there once.
    EXPECT_EQ(scanner.traceErrors().size(), 1u);
}

}  // namespace
}  // namespace simscanner
