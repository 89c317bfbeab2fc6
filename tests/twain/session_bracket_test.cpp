// The session bracket around every conversation with the manager, on the simulated manager
// loaded through the real dynamic loader.

#include <dlfcn.h>

#include <cmath>

#include "platform/message_queue.h"
#include "twain/twain_constants.h"
#include "twain_client_fixture.h"

namespace twain {
namespace {

using Lines = std::vector<std::string>;

// Adds nothing to TwainClient; the tests differ only in the configuration given to start and in
// the calls they expect back.
class Bracket : public testing_support::TwainClient {};

// One Update makes two brackets. The first opens the manager, walks the list until MSG_GETNEXT
// returns rc 7, and closes. The second reopens the manager, opens the selected source (here the
// first, Model X100) by name, and closes both.
TEST_F(Bracket, FirstUpdateListsTheSourcesThenOpensTheSelectedOneByName) {
    auto& params =
        start(std::string(testing_support::kOneSource) + "[source]\nProductName = Second\n");
    EXPECT_TRUE(params.Update());
    EXPECT_EQ(managerOnly(),
              (Lines{"MSG_OPENDSM", "MSG_GETFIRST", "MSG_GETNEXT", "MSG_GETNEXT rc=7",
                     "MSG_CLOSEDSM", "MSG_OPENDSM", "MSG_GETFIRST", "MSG_OPENDS Model X100",
                     "MSG_CLOSEDS", "MSG_CLOSEDSM"}));
    EXPECT_TRUE(params.SnapshotValid());
    EXPECT_FALSE(twainGlobals().TwainBusy);
}

// The library handle and proxy window taken after the first Update must be the same ones after two
// more, with one proxy creation and no destroy in the window log.
TEST_F(Bracket, LaterBracketsKeepTheLibraryAndTheProxyWindow) {
    auto& params = start(testing_support::kOneSource);
    params.Update();
    const auto library = params.ManagerLink().library;
    const auto proxy = params.ManagerLink().proxyWindow;
    params.Update();
    params.Update();
    EXPECT_EQ(params.ManagerLink().library, library);
    EXPECT_NE(library, nullptr);
    EXPECT_EQ(params.ManagerLink().proxyWindow, proxy);
    EXPECT_EQ(windowCallsStartingWith("createProxy 0"), 1);
    EXPECT_EQ(windowCallsStartingWith("destroy"), 0);
    EXPECT_EQ(windowCallsStartingWith("setActive 77"), 4);  // the listing and three refreshes
}

// Resetting params_ runs the parameters object's destructor, which must destroy exactly the proxy
// window recorded after the first Update.
TEST_F(Bracket, DestructionDestroysTheProxyWindowAndFreesTheLibrary) {
    auto& params = start(testing_support::kOneSource);
    params.Update();
    const std::string proxy = std::to_string(params.ManagerLink().proxyWindow);
    params_.reset();
    EXPECT_EQ(windowCallsStartingWith("destroy " + proxy), 1);
}

// With TwainBusy already set, Update returns false and reaches neither the manager nor the window
// layer, yet the snapshot counts as valid.
TEST_F(Bracket, ABusyClientSendsNothingAndTouchesNoWindow) {
    auto& params = start(testing_support::kOneSource);
    twainGlobals().TwainBusy = true;
    windows_->calls.clear();
    EXPECT_FALSE(params.Update());
    EXPECT_TRUE(params.SnapshotValid());
    EXPECT_FALSE(params.SourceListFilled());
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(windows_->calls.empty());
    EXPECT_TRUE(twainGlobals().TwainBusy) << "the bracket that holds the flag clears it";
}

// The manager's library path comes from QUORVEL_TWAIN_DSM. A path that cannot load leaves no
// handle and no list, and it is not remembered: the next Update with a good path loads and
// succeeds.
TEST_F(Bracket, AMissingLibraryFailsAndIsTriedAgainNextTime) {
    auto& params = start(testing_support::kOneSource);
    ::setenv("QUORVEL_TWAIN_DSM", "/nonexistent/libtwaindsm.so", 1);
    EXPECT_FALSE(params.Update());
    EXPECT_EQ(params.ManagerLink().library, nullptr);
    EXPECT_FALSE(params.SourceListFilled());
    ::setenv("QUORVEL_TWAIN_DSM", simscanner::SimulatedScanner::libraryPath().c_str(), 1);
    EXPECT_TRUE(params.Update());
    EXPECT_NE(params.ManagerLink().library, nullptr);
    EXPECT_EQ(windowCallsStartingWith("setActive 77"), 4);
}

// Calling dladdr on its own address yields the file of a system library that is already loaded.
// That library loads but exports no DSM_Entry, so the handle and the entry must both end null.
TEST_F(Bracket, ALibraryWithoutDsmEntryIsFreedAgain) {
    auto& params = start(testing_support::kOneSource);
    Dl_info info{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::dladdr), &info), 0);
    ::setenv("QUORVEL_TWAIN_DSM", info.dli_fname, 1);
    EXPECT_FALSE(params.Update());
    EXPECT_EQ(params.ManagerLink().library, nullptr);
    EXPECT_EQ(params.ManagerLink().entry, nullptr);
}

// Each of the two brackets tries MSG_OPENDSM once and on rc 1 stops with no listing, close or
// capability read, so FeederLoaded keeps its fallback.
TEST_F(Bracket, ARefusedManagerEndsBothBracketsWithoutFurtherCalls) {
    auto& params =
        start(std::string("[manager]\nMSG_OPENDSM = rc 1\n") + testing_support::kOneSource);
    EXPECT_FALSE(params.Update());
    EXPECT_EQ(calls(), (Lines{"MSG_OPENDSM rc=1", "MSG_OPENDSM rc=1"}));
    EXPECT_FALSE(params.FeederLoaded());
    EXPECT_EQ(windowCallsStartingWith("setActive 77"), 2);
}

// MSG_OPENDS rc=1 is followed directly by MSG_CLOSEDSM: there is no MSG_CLOSEDS for a source that
// never opened, and no capability traffic.
TEST_F(Bracket, ARefusedSourceStillClosesTheManager) {
    auto& params = start(std::string(testing_support::kOneSource) + "MSG_OPENDS = rc 1\n");
    EXPECT_FALSE(params.Update());
    EXPECT_EQ(managerOnly(),
              (Lines{"MSG_OPENDSM", "MSG_GETFIRST", "MSG_GETNEXT rc=7", "MSG_CLOSEDSM",
                     "MSG_OPENDSM", "MSG_GETFIRST", "MSG_OPENDS Model X100 rc=1", "MSG_CLOSEDSM"}));
    EXPECT_TRUE(capabilityOnly().empty());
}

TEST_F(Bracket, AnUnknownSelectedNameOpensTheDefaultSource) {
    // The list is filled from one configuration; the source is then renamed behind its back.
    auto& params = start("[source]\nProductName = Old Name\n");
    params.FillSourceList();
    scanner_->writeConfig("[source]\nProductName = New Name\n");
    scanner_->clearTrace();
    // The list is already filled, so there is no separate listing bracket. The old name is sought
    // in the manager's list inside the bracket; when it is not found, MSG_OPENDS goes out with an
    // empty name, shown as a trailing blank.
    params.Update();
    EXPECT_EQ(managerOnly(), (Lines{"MSG_OPENDSM", "MSG_GETFIRST", "MSG_GETNEXT rc=7",
                                    "MSG_OPENDS ", "MSG_CLOSEDS", "MSG_CLOSEDSM"}));
}

// The nameless section is left out of the list, so the second bracket skips the name walk and goes
// from MSG_OPENDSM straight to MSG_OPENDS with an empty name.
TEST_F(Bracket, AnEmptySourceListOpensTheDefaultSource) {
    auto& params = start("[source]\nProductName =\n");
    params.Update();
    EXPECT_TRUE(params.SourceList().empty());
    EXPECT_EQ(managerOnly(),
              (Lines{"MSG_OPENDSM", "MSG_GETFIRST", "MSG_GETNEXT rc=7", "MSG_CLOSEDSM",
                     "MSG_OPENDSM", "MSG_OPENDS ", "MSG_CLOSEDS", "MSG_CLOSEDSM"}));
}

// The handler throws inside the listing bracket. Once the exception leaves, TwainBusy is clear and
// the active window has been restored once, and Update works after the handler is removed.
TEST_F(Bracket, AnExceptionInsideTheBracketRestoresTheActiveWindowAndFreesTheClient) {
    auto& params = start(testing_support::kOneSource);
    twainGlobals().processApplicationMessages = [] { throw std::runtime_error("in a handler"); };
    EXPECT_THROW(params.FillSourceList(), std::runtime_error);
    EXPECT_FALSE(twainGlobals().TwainBusy);
    EXPECT_EQ(windowCallsStartingWith("setActive 77"), 1);
    twainGlobals().processApplicationMessages = nullptr;
    EXPECT_TRUE(params.Update());
}

// A quit posted before Update is seen by the bracket's message handling. Afterwards the queue must
// hold that one Quit with wParam 7 and nothing more, so it is neither lost nor doubled.
TEST_F(Bracket, AQuitTakenWhileClosingIsPostedAgainForTheApplication) {
    auto& params = start(testing_support::kOneSource);
    params.FillSourceList();
    platform::postQuitMessage(7);
    params.Update();
    platform::Message message;
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.kind, platform::Message::Kind::Quit);
    EXPECT_EQ(message.wParam, 7);
    EXPECT_FALSE(platform::peekMessage(message));
}

// A std exception and a thrown value of some other type both count as failed gets. FeederLoaded
// stays false and Gamma falls back to 2.2 despite the configured 1.5, while Update still succeeds.
TEST_F(Bracket, DriverExceptionsOfAnyKindAreFailedCalls) {
    auto& params = start(std::string(testing_support::kOneSource) +
                         "get CAP_FEEDERLOADED = throw std\nget ICAP_GAMMA = throw other\n"
                         "cap ICAP_GAMMA = onevalue fix32 1.5\n");
    EXPECT_TRUE(params.Update());
    EXPECT_FALSE(params.FeederLoaded());
    EXPECT_EQ(params.Capabilities().Gamma, 2.2);
    EXPECT_FALSE(twainGlobals().TwainBusy);
}

// In both endless walk modes the listing must still stop, leaving a filled list of at most 1001
// entries and the busy flag cleared.
TEST_F(Bracket, AManagerThatNeverEndsItsListIsFollowedOnlySoFar) {
    for (const char* walk : {"endless-success", "endless-failure"}) {
        auto& params =
            start(std::string("[manager]\nwalk = ") + walk + "\n" + testing_support::kOneSource);
        params.Update();
        EXPECT_TRUE(params.SourceListFilled()) << walk;
        EXPECT_LE(params.SourceList().size(), 1001u) << walk;
        EXPECT_FALSE(twainGlobals().TwainBusy);
    }
}

}  // namespace
}  // namespace twain

namespace twain {
namespace {

// What the client reported of refused closes.
std::vector<std::string>& closeReports() {
    // A function-local static, so the captureless lambda installed in SetUp can append to it;
    // SetUp clears it for each test.
    static std::vector<std::string> reports;
    return reports;
}

class RefusedClose : public testing_support::TwainClient {
  protected:
    void SetUp() override {
        TwainClient::SetUp();
        closeReports().clear();
        twainGlobals().reportCloseRefused = [](std::string_view message) {
            closeReports().emplace_back(message);
        };
    }
};

// A refused MSG_CLOSEDS is followed by a refused manager close, yet that Update succeeds. Each
// later Update only retries MSG_CLOSEDS and returns false, never reopening the manager.
TEST_F(RefusedClose, WhatStaysOpenIsClosedFirstAndNothingIsOpenedOverIt) {
    auto& params = start(std::string(testing_support::kOneSource) + "MSG_CLOSEDS = rc 1\n");
    params.FillSourceList();
    scanner_->clearTrace();
    EXPECT_TRUE(params.Update());
    EXPECT_EQ(managerOnly(), (Lines{"MSG_OPENDSM", "MSG_GETFIRST", "MSG_OPENDS Model X100",
                                    "MSG_CLOSEDS rc=1", "MSG_CLOSEDSM rc=1"}));
    for (int tick = 0; tick < 3; ++tick) {
        scanner_->clearTrace();
        EXPECT_FALSE(params.Update());
        EXPECT_EQ(calls(), (Lines{"MSG_CLOSEDS rc=1"})) << "no MSG_OPENDSM over an open manager";
    }
    EXPECT_EQ(closeReports().size(), 1u) << "once for the whole run of refusals";
    EXPECT_FALSE(twainGlobals().TwainBusy);
}

// The simulated manager, with its first `refusals` MSG_CLOSEDS refused on the way, as a source
// that refuses once and then closes.
DSMENTRYPROC g_manager = nullptr;
// Refusals left; each refused MSG_CLOSEDS takes one away.
int g_refusals = 0;
// Installed as the session entry. While refusals remain, an identity close returns TWRC_FAILURE
// without reaching g_manager; every other call goes through to it.
std::uint16_t refusingOnce(TW_IDENTITY* origin, TW_IDENTITY* destination, std::uint32_t dg,
                           std::uint16_t dat, std::uint16_t msg, void* data) {
    if (dat == DAT_IDENTITY && msg == MSG_CLOSEDS && g_refusals > 0) {
        --g_refusals;
        return TWRC_FAILURE;
    }
    return g_manager(origin, destination, dg, dat, msg, data);
}

// After one refused close, the next Update first finishes the leftover source and manager close,
// then runs its own bracket. A later fresh refusal is reported again. The saved entry is put back
// so teardown goes through the manager.
TEST_F(RefusedClose, ASourceThatClosesLaterIsClosedThenTheTickGoesOn) {
    auto& params = start(testing_support::kOneSource);
    EXPECT_TRUE(params.Update());
    g_manager = params.ManagerLink().entry;
    params.ManagerLink().entry = refusingOnce;
    g_refusals = 1;
    scanner_->clearTrace();
    EXPECT_TRUE(params.Update());
    EXPECT_EQ(managerOnly(),
              (Lines{"MSG_OPENDSM", "MSG_GETFIRST", "MSG_OPENDS Model X100", "MSG_CLOSEDSM rc=1"}))
        << "the refused MSG_CLOSEDS never reached the manager; the source is still open";
    scanner_->clearTrace();
    EXPECT_TRUE(params.Update());
    EXPECT_EQ(managerOnly(), (Lines{"MSG_CLOSEDS", "MSG_CLOSEDSM", "MSG_OPENDSM", "MSG_GETFIRST",
                                    "MSG_OPENDS Model X100", "MSG_CLOSEDS", "MSG_CLOSEDSM"}));
    EXPECT_EQ(closeReports().size(), 1u);
    scanner_->clearTrace();
    EXPECT_TRUE(params.Update());
    EXPECT_EQ(managerOnly(), (Lines{"MSG_OPENDSM", "MSG_GETFIRST", "MSG_OPENDS Model X100",
                                    "MSG_CLOSEDS", "MSG_CLOSEDSM"}));
    g_refusals = 1;
    params.Update();
    EXPECT_EQ(closeReports().size(), 2u) << "a new run of refusals is reported again";
    params.ManagerLink().entry = g_manager;
}

// Each Update retries the refused MSG_CLOSEDSM, then keeps using the manager as still open: it
// sends no MSG_OPENDSM and goes straight to MSG_GETFIRST.
TEST_F(RefusedClose, AManagerThatRefusesToCloseIsUsedAsItIsNotOpenedAgain) {
    auto& params =
        start(std::string("[manager]\nMSG_CLOSEDSM = rc 1\n") + testing_support::kOneSource);
    params.FillSourceList();  // the listing's own close is refused
    EXPECT_EQ(managerOnly().back(), "MSG_CLOSEDSM rc=1");
    for (int tick = 0; tick < 2; ++tick) {
        scanner_->clearTrace();
        EXPECT_TRUE(params.Update());
        EXPECT_EQ(managerOnly(),
                  (Lines{"MSG_CLOSEDSM rc=1", "MSG_GETFIRST", "MSG_OPENDS Model X100",
                         "MSG_CLOSEDS", "MSG_CLOSEDSM rc=1"}));
    }
    EXPECT_EQ(closeReports().size(), 1u);
}

}  // namespace
}  // namespace twain
