// The words of the scanner faults: one line each, whatever bytes the names hold, and no fault for
// what the installer writes on purpose (an empty ScanSource).

#include "watcher/twain_feeder_faults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Builds a source list from plain names. make_unique value-initialises each identity, so every
// field starts at zero, and strncpy copies at most one byte less than ProductName holds, so the
// last byte stays zero and a long name is cut short instead of losing its terminator.
twain::IdentityList sources(std::initializer_list<const char*> names) {
    twain::IdentityList list;
    for (const char* name : names) {
        auto identity = std::make_unique<twain::TW_IDENTITY>();
        std::strncpy(identity->ProductName, name, sizeof identity->ProductName - 1);
        list.push_back(std::move(identity));
    }
    return list;
}

TEST(TwainFeederFaults, ASelectionFaultIsOneLineAndAnEmptyNameIsNone) {
    const twain::IdentityList list = sources({"Model\nY200", "Model Z300"});
    // Both the wanted name and the first listed name hold a control character (\r and \n). The
    // expected message shows each of them as '?' and stays on one line. It counts the two listed
    // sources and names the first one as source 1.
    const auto fault = watcher::selectionFault("Model\rX100", false, true, list, 0);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->message,
              "ScanSource \"Model?X100\" matches none of the 2 listed sources: source 1 "
              "\"Model?Y200\" is watched instead; name one of them (quorvel-probe lists them)");
    EXPECT_EQ(fault->priority, platform::LinePriority::Warning);

    // An empty wanted name still returns a fault object, only with an empty message. The call
    // below, with the third argument false, returns no fault at all.
    const auto empty = watcher::selectionFault("", false, true, list, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->message, "");
    EXPECT_FALSE(watcher::selectionFault("Model X100", false, false, list, 0));
}

TEST(TwainFeederFaults, ARefreshThatLearnedNothingLeavesTheStreakAlone) {
    twain::SnapshotObservation observation;
    // None of these three stops returns a fault, while Completed returns one with an empty
    // message.
    for (const auto stop : {twain::BracketStop::NotRun, twain::BracketStop::ClientBusy,
                            twain::BracketStop::SourceStillOpen}) {
        observation.stop = stop;
        EXPECT_FALSE(watcher::refreshFault(observation, "Model X100"));
    }
    observation.stop = twain::BracketStop::Completed;
    const auto healthy = watcher::refreshFault(observation, "Model X100");
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->message, "");
    observation.stop = twain::BracketStop::SourceRefusedOpen;
    observation.refusalCode = 1;
    // rfind from position 0 checks only that the message starts with this text, so whatever
    // follows the return code is left free.
    EXPECT_EQ(watcher::refreshFault(observation, "")
                  ->message.rfind(
                      "the manager's default TWAIN source cannot be opened (return code 1)", 0),
              0u);
}

}  // namespace
