// Quorvel's data source manager through the real dynamic loader, over real folders of good and
// broken data source libraries.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "source_folder.h"

namespace {

namespace fs = std::filesystem;
using manager_testing::identityNamed;
using manager_testing::LoadedTwainManager;
using testing_support::ScopedVariable;
using testing_support::TempFolder;
using namespace twain;

// What the process writes on standard error while the object lives.
class CapturedStandardError {
  public:
    // saved_ keeps a duplicate of descriptor 2 so that the destructor can put the original
    // standard error back. The capture file is truncated on opening, and its own descriptor is
    // closed once dup2 has made descriptor 2 refer to it.
    CapturedStandardError() : saved_(::dup(2)) {
        const int file = ::open(path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, 2);
        ::close(file);
    }
    // Restores descriptor 2 from the saved copy, then releases that copy. The captured file stays
    // in folder_ until the TempFolder member is destroyed after this body.
    ~CapturedStandardError() {
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    // Rereads the file from its start on each call and returns one entry per line, without the
    // newline. It can be called while the capture is still in effect, as the first test does.
    std::vector<std::string> lines() const {
        std::ifstream in(path());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

  private:
    // The capture file lives in the object's own temp folder, so every capture starts empty.
    std::string path() const { return (folder_.path() / "stderr").string(); }
    TempFolder folder_;
    int saved_;
};

// The constructor body runs after every member is built, including the loaded manager. The mixed
// folder is therefore filled after the library is loaded, and the tests can only see its sources
// because the scan happens at openManager. folders_ must follow sources_ because it reads
// sources_'s path.
class TwainManager : public ::testing::Test {
  protected:
    TwainManager() {
        manager_testing::makeMixedFolder(sources_.path(), QUORVEL_NAMED_DS,
                                         QUORVEL_NO_ENTRY_LIBRARY);
    }

    TempFolder sources_;
    ScopedVariable folders_{"QUORVEL_TWAIN_SOURCES", sources_.path().string()};
    LoadedTwainManager manager_{QUORVEL_TWAINDSM};
};

// Opens the manager twice. The listing is the same both times, but the four broken files are
// reported only at the first opening: one line each, in the order shown, with the reason each was
// skipped.
TEST_F(TwainManager, ListsEveryRegularDsFileBelowItsFoldersAndSaysOnceWhichItSkipped) {
    CapturedStandardError error;
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(manager_.listed(), manager_testing::kMixedFolderSources);
    ASSERT_EQ(manager_.closeManager(), TWRC_SUCCESS);
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(manager_.listed(), manager_testing::kMixedFolderSources);
    ASSERT_EQ(manager_.closeManager(), TWRC_SUCCESS);

    const std::string root = sources_.path().string();
    EXPECT_EQ(error.lines(), (std::vector<std::string>{
                                 "quorvel-twaindsm: skipped the data source " + root +
                                     "/a/garbage.ds: it is not a library (no ELF header)",
                                 "quorvel-twaindsm: skipped the data source " + root +
                                     "/a/truncated.ds: it is truncated",
                                 "quorvel-twaindsm: skipped the data source " + root +
                                     "/b/noentry.ds: it has no DS_Entry",
                                 "quorvel-twaindsm: skipped the data source " + root +
                                     "/b/refuses.ds: it answers no identity (return code 1)"}))
        << "one line per skipped file, at the first opening only";
}

// Between two openings, top.ds is removed and a third copy of the named source is added under a/.
// The next listing drops "top" and gains "three", so the manager rescans its folders at every
// opening.
TEST_F(TwainManager, SeesSourcesInstalledOrRemovedSinceTheLastOpening) {
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(manager_.listed(), manager_testing::kMixedFolderSources);
    ASSERT_EQ(manager_.closeManager(), TWRC_SUCCESS);

    fs::remove(sources_.path() / "top.ds");
    fs::copy_file(QUORVEL_NAMED_DS, sources_.path() / "a" / "three.ds");
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(manager_.listed(), (std::vector<std::string>{"one", "three", "two"}));
    ASSERT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

// Two folders joined by ':' are searched in that order: first the three sources of the first
// folder, then alpha from the second. The local ScopedVariable overrides folders_ for this test
// only.
TEST_F(TwainManager, SearchesSeveralFoldersInTheirOrder) {
    TempFolder second;
    fs::create_directories(second.path() / "x");
    fs::copy_file(QUORVEL_NAMED_DS, second.path() / "x" / "alpha.ds");
    ScopedVariable both("QUORVEL_TWAIN_SOURCES",
                        sources_.path().string() + ":" + second.path().string());
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(manager_.listed(), (std::vector<std::string>{"one", "two", "top", "alpha"}));
    ASSERT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

// MSG_OPENDS by ProductName fills in the Id ("two" gets 2). An all-zero identity opens the
// default, "one". An empty name with Id 3 opens "top". Closing the manager fails with
// TWCC_SEQERROR while any of these is open, and succeeds once all three are closed.
TEST_F(TwainManager, OpensAndClosesSourcesByNameByIdAndTheDefault) {
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    TW_IDENTITY byName = identityNamed("two");
    ASSERT_EQ(manager_.manager(DAT_IDENTITY, MSG_OPENDS, &byName), TWRC_SUCCESS);
    EXPECT_EQ(byName.Id, 2u);
    TW_IDENTITY byDefault{};
    ASSERT_EQ(manager_.manager(DAT_IDENTITY, MSG_OPENDS, &byDefault), TWRC_SUCCESS);
    EXPECT_STREQ(byDefault.ProductName, "one");
    TW_IDENTITY byId = identityNamed("", 3);
    ASSERT_EQ(manager_.manager(DAT_IDENTITY, MSG_OPENDS, &byId), TWRC_SUCCESS);
    EXPECT_STREQ(byId.ProductName, "top");

    EXPECT_EQ(manager_.closeManager(), TWRC_FAILURE) << "sources are still open";
    EXPECT_EQ(manager_.conditionCode(), TWCC_SEQERROR);
    for (TW_IDENTITY* source : {&byName, &byDefault, &byId}) {
        EXPECT_EQ(manager_.manager(DAT_IDENTITY, MSG_CLOSEDS, source), TWRC_SUCCESS);
    }
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

// DAT_ENTRYPOINT fills a record whose Size is the record's own size and whose DSM_Entry is the
// very function the fixture calls. The memory functions are then tried on a 64-byte block, with a
// write to its last byte to check that the locked pointer spans the whole block.
TEST_F(TwainManager, GivesItsEntryAndMemoryFunctions) {
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    TW_ENTRYPOINT entry{};
    ASSERT_EQ(manager_.manager(DAT_ENTRYPOINT, MSG_GET, &entry), TWRC_SUCCESS);
    // Packed fields, read by value.
    const std::uint32_t size = entry.Size;
    const DSMENTRYPROC entryFunction = entry.DSM_Entry;
    const DSM_MEMALLOCATE allocate = entry.DSM_MemAllocate;
    const DSM_MEMLOCK lock = entry.DSM_MemLock;
    const DSM_MEMUNLOCK unlock = entry.DSM_MemUnlock;
    const DSM_MEMFREE release = entry.DSM_MemFree;
    EXPECT_EQ(size, sizeof(TW_ENTRYPOINT));
    EXPECT_EQ(entryFunction, manager_.entry());
    void* handle = allocate(64);
    ASSERT_NE(handle, nullptr);
    auto* bytes = static_cast<unsigned char*>(lock(handle));
    ASSERT_NE(bytes, nullptr);
    bytes[63] = 7;
    unlock(handle);
    release(handle);
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

// One call the manager must refuse, in the state the case sets up.
enum class State { Closed, Open, SourceOpen };

// state is where the case brings the manager before the call. nullOrigin and nullData replace
// those arguments with nullptr. returnCode and conditionCode are what the call must answer.
struct BadCall {
    const char* name;
    State state;
    bool nullOrigin;
    int destinationId;  // -1: the manager; 0 and up: an identity with that Id
    std::uint32_t dg;
    std::uint16_t dat;
    std::uint16_t msg;
    bool nullData;
    std::uint16_t returnCode;
    std::uint16_t conditionCode;
};

std::ostream& operator<<(std::ostream& out, const BadCall& call) {
    return out << call.name;
}

// Joins the TwainManager fixture to a BadCall parameter, so every case starts from the same mixed
// folder with the manager loaded.
class BadInput : public TwainManager, public ::testing::WithParamInterface<BadCall> {};

// Brings the manager to the case's state. For SourceOpen this also opens "one", which gets Id 1,
// so destinationId 1 names an open source.
TEST_P(BadInput, GetsTheStandardAnswerAndTheManagerGoesOn) {
    const BadCall& call = GetParam();
    TW_IDENTITY source = identityNamed("one");
    if (call.state != State::Closed) {
        ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    }
    if (call.state == State::SourceOpen) {
        ASSERT_EQ(manager_.manager(DAT_IDENTITY, MSG_OPENDS, &source), TWRC_SUCCESS);
    }
    // Room for any record, beginning with an identity of a source that does not exist.
    unsigned char data[256] = {};
    // Because the data buffer begins with an identity named "nobody", any call that reads an
    // identity finds a name no source has; OpenDsOfAnUnknownName gets TWCC_NODS this way.
    const TW_IDENTITY unknown = identityNamed("nobody");
    std::memcpy(data, &unknown, sizeof unknown);
    // For destinationId -1 the cast yields a very large Id, but that identity is then never
    // passed.
    TW_IDENTITY destination =
        identityNamed("nobody", static_cast<std::uint32_t>(call.destinationId));
    // Calls the entry directly rather than through manager_.manager, so that origin and
    // destination can be null.
    EXPECT_EQ(manager_.entry()(call.nullOrigin ? nullptr : &manager_.application(),
                               call.destinationId < 0 ? nullptr : &destination, call.dg, call.dat,
                               call.msg, call.nullData ? nullptr : data),
              call.returnCode);
    // The first read returns the condition the refused call left behind.
    EXPECT_EQ(manager_.conditionCode(), call.conditionCode);
    EXPECT_EQ(manager_.conditionCode(), TWCC_SUCCESS) << "the report clears the condition";

    // The manager still works afterwards.
    if (call.state == State::Closed) {
        ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    }
    EXPECT_EQ(manager_.listed(), manager_testing::kMixedFolderSources);
    // Only SourceOpen cases opened "one", and it must be closed, or closeManager would fail with
    // TWCC_SEQERROR.
    if (call.state == State::SourceOpen) {
        EXPECT_EQ(manager_.manager(DAT_IDENTITY, MSG_CLOSEDS, &source), TWRC_SUCCESS);
    }
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

// Codes the cases below use as an unknown DAT and an unknown MSG.
constexpr std::uint16_t kUnknownDat = 0x7777;
constexpr std::uint16_t kUnknownMsg = 0x7777;

// Null pointers get TWCC_BADVALUE. Unknown or unsupported operations, including MSG_USERSELECT,
// get TWCC_BADPROTOCOL. Destinations that are not an open source get TWCC_BADDEST;
// SourceListedButNotOpen uses Id 2, which belongs to "two", never opened here. Calls made out of
// order get TWCC_SEQERROR. A name or Id that matches no source gets TWCC_NODS.
INSTANTIATE_TEST_SUITE_P(
    Calls, BadInput,
    ::testing::Values(BadCall{"NullOriginToTheManager", State::Open, true, -1, DG_CONTROL,
                              DAT_IDENTITY, MSG_GETFIRST, false, TWRC_FAILURE, TWCC_BADVALUE},
                      BadCall{"NullOriginToASource", State::SourceOpen, true, 1, DG_CONTROL,
                              DAT_CAPABILITY, MSG_GET, false, TWRC_FAILURE, TWCC_BADVALUE},
                      BadCall{"NullIdentityToGetFirst", State::Open, false, -1, DG_CONTROL,
                              DAT_IDENTITY, MSG_GETFIRST, true, TWRC_FAILURE, TWCC_BADVALUE},
                      BadCall{"NullIdentityToOpenDs", State::Open, false, -1, DG_CONTROL,
                              DAT_IDENTITY, MSG_OPENDS, true, TWRC_FAILURE, TWCC_BADVALUE},
                      BadCall{"NullStatusRecord", State::Open, false, -1, DG_CONTROL, DAT_STATUS,
                              MSG_GET, true, TWRC_FAILURE, TWCC_BADVALUE},
                      BadCall{"NullEntryPointRecord", State::Open, false, -1, DG_CONTROL,
                              DAT_ENTRYPOINT, MSG_GET, true, TWRC_FAILURE, TWCC_BADVALUE},
                      BadCall{"NullDataToASource", State::SourceOpen, false, 1, DG_CONTROL,
                              DAT_CAPABILITY, MSG_GET, true, TWRC_FAILURE, TWCC_BADVALUE},
                      BadCall{"UnknownDatToTheManager", State::Open, false, -1, DG_CONTROL,
                              kUnknownDat, MSG_GET, false, TWRC_FAILURE, TWCC_BADPROTOCOL},
                      BadCall{"UnknownMsgToTheManager", State::Open, false, -1, DG_CONTROL,
                              DAT_IDENTITY, kUnknownMsg, false, TWRC_FAILURE, TWCC_BADPROTOCOL},
                      BadCall{"ImageGroupToTheManager", State::Open, false, -1, DG_IMAGE,
                              DAT_IDENTITY, MSG_GETFIRST, false, TWRC_FAILURE, TWCC_BADPROTOCOL},
                      BadCall{"UserSelectHasNoDialog", State::Open, false, -1, DG_CONTROL,
                              DAT_IDENTITY, MSG_USERSELECT, false, TWRC_FAILURE, TWCC_BADPROTOCOL},
                      BadCall{"SourceIdNeverGiven", State::SourceOpen, false, 99, DG_CONTROL,
                              DAT_CAPABILITY, MSG_GET, false, TWRC_FAILURE, TWCC_BADDEST},
                      BadCall{"SourceIdZero", State::SourceOpen, false, 0, DG_CONTROL,
                              DAT_CAPABILITY, MSG_GET, false, TWRC_FAILURE, TWCC_BADDEST},
                      BadCall{"SourceListedButNotOpen", State::SourceOpen, false, 2, DG_CONTROL,
                              DAT_CAPABILITY, MSG_GET, false, TWRC_FAILURE, TWCC_BADDEST},
                      BadCall{"ToASourceOfAClosedManager", State::Closed, false, 1, DG_CONTROL,
                              DAT_CAPABILITY, MSG_GET, false, TWRC_FAILURE, TWCC_SEQERROR},
                      BadCall{"GetFirstOfAClosedManager", State::Closed, false, -1, DG_CONTROL,
                              DAT_IDENTITY, MSG_GETFIRST, false, TWRC_FAILURE, TWCC_SEQERROR},
                      BadCall{"OpenDsOfAClosedManager", State::Closed, false, -1, DG_CONTROL,
                              DAT_IDENTITY, MSG_OPENDS, false, TWRC_FAILURE, TWCC_SEQERROR},
                      BadCall{"CloseOfAClosedManager", State::Closed, false, -1, DG_CONTROL,
                              DAT_PARENT, MSG_CLOSEDSM, false, TWRC_FAILURE, TWCC_SEQERROR},
                      BadCall{"EntryPointOfAClosedManager", State::Closed, false, -1, DG_CONTROL,
                              DAT_ENTRYPOINT, MSG_GET, false, TWRC_FAILURE, TWCC_SEQERROR},
                      BadCall{"SecondOpenDsm", State::Open, false, -1, DG_CONTROL, DAT_PARENT,
                              MSG_OPENDSM, false, TWRC_FAILURE, TWCC_SEQERROR},
                      BadCall{"GetNextBeforeGetFirst", State::Open, false, -1, DG_CONTROL,
                              DAT_IDENTITY, MSG_GETNEXT, false, TWRC_FAILURE, TWCC_SEQERROR},
                      BadCall{"OpenDsOfAnUnknownName", State::Open, false, -1, DG_CONTROL,
                              DAT_IDENTITY, MSG_OPENDS, false, TWRC_FAILURE, TWCC_NODS},
                      BadCall{"CloseDsOfAnIdNeverGiven", State::Open, false, -1, DG_CONTROL,
                              DAT_IDENTITY, MSG_CLOSEDS, false, TWRC_FAILURE, TWCC_NODS},
                      BadCall{"CloseOfAManagerWithASourceOpen", State::SourceOpen, false, -1,
                              DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, false, TWRC_FAILURE,
                              TWCC_SEQERROR}),
    testing_support::PrintedCaseName());

// Opening the already open "one" through a second identity fails with TWCC_SEQERROR. So does
// closing "one" a second time, and the manager still closes cleanly afterwards.
TEST_F(TwainManager, RefusesToOpenASourceTwice) {
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    TW_IDENTITY first = identityNamed("one");
    TW_IDENTITY second = identityNamed("one");
    ASSERT_EQ(manager_.manager(DAT_IDENTITY, MSG_OPENDS, &first), TWRC_SUCCESS);
    EXPECT_EQ(manager_.manager(DAT_IDENTITY, MSG_OPENDS, &second), TWRC_FAILURE);
    EXPECT_EQ(manager_.conditionCode(), TWCC_SEQERROR);
    EXPECT_EQ(manager_.manager(DAT_IDENTITY, MSG_CLOSEDS, &first), TWRC_SUCCESS);
    EXPECT_EQ(manager_.manager(DAT_IDENTITY, MSG_CLOSEDS, &first), TWRC_FAILURE);
    EXPECT_EQ(manager_.conditionCode(), TWCC_SEQERROR);
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

// After listed(), a further MSG_GETNEXT answers TWRC_ENDOFLIST. MSG_GETDEFAULT still works after
// the walk and gives the first source, "one", with Id 1.
TEST_F(TwainManager, EndsTheWalkAndGivesTheFirstSourceAsTheDefault) {
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(manager_.listed().size(), 3u);
    TW_IDENTITY identity{};
    EXPECT_EQ(manager_.manager(DAT_IDENTITY, MSG_GETNEXT, &identity), TWRC_ENDOFLIST);
    EXPECT_EQ(manager_.manager(DAT_IDENTITY, MSG_GETDEFAULT, &identity), TWRC_SUCCESS);
    EXPECT_STREQ(identity.ProductName, "one");
    EXPECT_EQ(identity.Id, 1u);
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

// A sources folder that does not exist does not stop the manager from opening. The list is simply
// empty: MSG_GETFIRST ends at once, and both the default and MSG_OPENDS fail with TWCC_NODS.
TEST(TwainManagerWithoutSources, ListsNothingAndHasNoDefault) {
    TempFolder empty;
    ScopedVariable folders("QUORVEL_TWAIN_SOURCES", (empty.path() / "missing").string());
    LoadedTwainManager manager(QUORVEL_TWAINDSM);
    ASSERT_EQ(manager.openManager(), TWRC_SUCCESS);
    TW_IDENTITY identity{};
    EXPECT_EQ(manager.manager(DAT_IDENTITY, MSG_GETFIRST, &identity), TWRC_ENDOFLIST);
    EXPECT_EQ(manager.manager(DAT_IDENTITY, MSG_GETDEFAULT, &identity), TWRC_FAILURE);
    EXPECT_EQ(manager.conditionCode(), TWCC_NODS);
    EXPECT_EQ(manager.manager(DAT_IDENTITY, MSG_OPENDS, &identity), TWRC_FAILURE);
    EXPECT_EQ(manager.conditionCode(), TWCC_NODS);
    EXPECT_EQ(manager.closeManager(), TWRC_SUCCESS);
}

}  // namespace
