// Listing the sources and selecting one by its configured name.

#include "twain/source_selection.h"

#include <cstring>

#include "twain/identity_text.h"
#include "twain/source_list.h"
#include "twain_client_fixture.h"

namespace twain {
namespace {

using Lines = std::vector<std::string>;

// One source section per name, in the order given, each with a single feeder capability, so the
// manager lists them in that order.
std::string sources(std::initializer_list<const char*> names) {
    std::string config;
    for (const char* name : names) {
        config += simscanner::sourceSection(name, "cap CAP_FEEDERLOADED = onevalue bool 0\n");
    }
    return config;
}

class Selection : public testing_support::TwainClient {};

// Sources are 0 Model X100 TWAIN, 1 Model X100 and 2 Scan Pro 7. An exact case-blind match beats
// an earlier partial one, so model x100 picks 1. Otherwise the first prefix relation wins: Model X
// and Model X100 TWAIN (64) pick 0, Scan picks 2. A leading blank, an empty query or Model Y picks
// nothing.
TEST_F(Selection, TheExampleTableHolds) {
    struct Case {
        std::string name;
        std::int32_t chosen;  // -1: none
    } cases[] = {
        {"model x100", 1},       {"Model X100 TWAIN (64)", 0},
        {"Model X", 0},          {"Scan Pro 7 ", 2},
        {" Scan Pro 7", -1},     {"", -1},
        {"MODEL X100 twain", 0}, {"Scan", 2},
        {"Model Y", -1},
    };
    for (const auto& c : cases) {
        auto& params = start(sources({"Model X100 TWAIN", "Model X100", "Scan Pro 7"}));
        // Start from an index no case chooses, so that every choice shows.
        params.FillSourceList();
        params.SetSelectedSource(5);
        EXPECT_EQ(params.SelectSourceByName(c.name), c.chosen >= 0) << '"' << c.name << '"';
        EXPECT_EQ(params.SelectedSource(), c.chosen >= 0 ? c.chosen : 5) << '"' << c.name << '"';
    }
}

// The nameless third section is dropped, and an index past the end or below zero gives an empty
// name.
TEST_F(Selection, ListsSourcesInTheManagersOrderWithoutNamelessOnes) {
    auto& params = start(sources({"B scanner", "A scanner"}) + "[source]\nProductName =\n");
    params.FillSourceList();
    ASSERT_TRUE(params.SourceListFilled());
    EXPECT_EQ(params.SourceName(0), "B scanner");
    EXPECT_EQ(params.SourceName(1), "A scanner");
    EXPECT_EQ(params.SourceName(2), "");
    EXPECT_EQ(params.SourceName(-1), "");
}

// ProductName holds 34 bytes. With no zero all 34 are read; a zero at index 3 cuts the name to
// three.
TEST_F(Selection, AThirtyFourByteNameWithoutZeroIsReadWhole) {
    TW_IDENTITY identity{};
    std::memset(identity.ProductName, 'N', sizeof identity.ProductName);
    EXPECT_EQ(productNameOf(identity), std::string(34, 'N'));
    identity.ProductName[3] = '\0';
    EXPECT_EQ(productNameOf(identity), "NNN");
}

// Upper-casing changes only ASCII letters, so bytes E9 and C9 pass through unchanged. Trimming
// strips blanks and control bytes such as 01 and 1F from both ends but keeps 7F.
TEST_F(Selection, TextOperationsWorkOnBytes) {
    EXPECT_EQ(upperCaseAscii("azAZ09\xE9\xC9-"), "AZAZ09\xE9\xC9-");
    EXPECT_EQ(trimControlAndBlanks(" \t\x01 Scan Pro\x1F \n"), "Scan Pro");
    EXPECT_EQ(trimControlAndBlanks(" \t\r\n"), "");
    EXPECT_EQ(trimControlAndBlanks("\x7F"), "\x7F");
}

TEST_F(Selection, AnEmptyNameMatchesOnlyANameOfBlanks) {
    // Control characters alone: the product name trims to nothing.
    auto& params = start(sources({"Real", "\x01\x02"}));
    EXPECT_TRUE(params.SelectSourceByName(""));
    EXPECT_EQ(params.SelectedSource(), 1);
}

// Case folding covers only ASCII, so the query with byte C9 matches the source holding C9, and the
// query with E9 matches the one holding E9.
TEST_F(Selection, LettersOutsideAsciiMustAgreeInCase) {
    auto& params = start(sources({"Sc\xE9n", "sc\xC9n"}));
    params.SetSelectedSource(7);
    EXPECT_TRUE(params.SelectSourceByName("SC\xC9N"));
    EXPECT_EQ(params.SelectedSource(), 1);
    EXPECT_TRUE(params.SelectSourceByName("sc\xE9n"));
    EXPECT_EQ(params.SelectedSource(), 0);
}

// The first selection only lists. Switching to Second opens the source once for a snapshot,
// reselecting it opens nothing, and neither writes a capability.
TEST_F(Selection, SelectingTheSelectedSourceTakesNoSnapshotAndAnotherTakesOneReadOnly) {
    auto& params = start(sources({"First", "Second"}));
    EXPECT_TRUE(params.SelectSourceByName("First"));
    EXPECT_EQ(managerOnly(), (Lines{"MSG_OPENDSM", "MSG_GETFIRST", "MSG_GETNEXT",
                                    "MSG_GETNEXT rc=7", "MSG_CLOSEDSM"}));
    scanner_->clearTrace();
    EXPECT_TRUE(params.SelectSourceByName("second"));
    EXPECT_TRUE(params.SelectSourceByName("Second"));
    int opens = 0;
    for (const auto& call : calls()) {
        opens += call.rfind("MSG_OPENDS ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(call.rfind("SET ", 0), std::string::npos) << "a selection writes nothing";
    }
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(params.SnapshotValid());
}

// With no match the selection stays at 0 and no snapshot is taken.
TEST_F(Selection, NothingMatchingLeavesTheSelectionAndSnapshotAlone) {
    auto& params = start(sources({"First", "Second"}));
    EXPECT_FALSE(params.SelectSourceByName("Third"));
    EXPECT_EQ(params.SelectedSource(), 0);
    EXPECT_FALSE(params.SnapshotValid());
}

// Called directly while busy, the listing returns false and leaves the one entry already in the
// list untouched.
TEST_F(Selection, ABusyClientListsNothingAndCallsNobody) {
    start(sources({"First"}));
    twainGlobals().TwainBusy = true;
    IdentityList list;
    list.push_back(std::make_unique<TW_IDENTITY>());
    windows_->calls.clear();
    EXPECT_FALSE(IETW_GetSourceList(list, params_->ManagerLink(), platform::kNoWindow));
    EXPECT_EQ(list.size(), 1u) << "a busy client does not touch the list";
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(windows_->calls.empty());
}

// A refused listing leaves the list unfilled, so the next selection lists again and succeeds once
// the manager accepts.
TEST_F(Selection, AFailedListingIsTriedAgainAtEveryCall) {
    auto& params = start(std::string("[manager]\nMSG_OPENDSM = rc 1\n") + sources({"First"}));
    EXPECT_FALSE(params.SelectSourceByName("First"));
    EXPECT_FALSE(params.SourceListFilled());
    scanner_->writeConfig(sources({"First"}));
    EXPECT_TRUE(params.SelectSourceByName("First"));
    EXPECT_TRUE(params.SourceListFilled());
}

// A scanner switched on after the start: while the name matched nothing in the last listing,
// the next selection lists again; once it matched, the list is kept for the run.
TEST_F(Selection, AScannerSwitchedOnLateIsListedAgainUntilItsNameMatches) {
    // Runs once with an empty manager and once with an unrelated source. After the match, two
    // selections and an Update together open the manager and the source once each.
    for (const std::string& before : {std::string(), sources({"Other"})}) {
        auto& params = start(before.empty() ? "[manager]\n" : before);
        EXPECT_FALSE(params.SelectSourceByName("Late Scanner"));
        params.Update();
        EXPECT_FALSE(params.SelectSourceByName("Late Scanner"));
        scanner_->writeConfig(sources({"Other", "Late Scanner"}));
        EXPECT_TRUE(params.SelectSourceByName("late scanner")) << before;
        EXPECT_EQ(params.SelectedSource(), 1) << before;
        scanner_->clearTrace();
        EXPECT_TRUE(params.SelectSourceByName("late scanner"));
        params.Update();
        EXPECT_TRUE(params.SelectSourceByName("late scanner"));
        int managerOpens = 0;
        int sourceOpens = 0;
        for (const auto& call : managerOnly()) {
            managerOpens += call == "MSG_OPENDSM" ? 1 : 0;
            sourceOpens += call.rfind("MSG_OPENDS ", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(managerOpens, 1) << "the refresh alone: no listing once the name matched";
        EXPECT_EQ(sourceOpens, 1);
    }
}

}  // namespace
}  // namespace twain
