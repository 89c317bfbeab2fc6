// The snapshot's optional observation: which reads failed and what the units step found, on the
// simulated scanner, and the same calls and values whether or not one is attached.

#include "twain/snapshot_observation.h"

#include <algorithm>

#include "twain/capability_reads.h"
#include "twain/twain_constants.h"
#include "twain_client_fixture.h"

namespace twain {
namespace {

// Adds nothing to the shared client fixture: each test calls start with the simulated scanner's
// configuration text and drives the parameters object it returns, whose snapshot fills a
// SnapshotObservation only when one has been attached with SetObservation.
class ObservedSnapshot : public testing_support::TwainClient {};

// The rule "get * = rc 1" makes every get fail, so the list must equal capabilityReads() exactly,
// in its order and with one entry per read, and the units read fails too.
TEST_F(ObservedSnapshot, ASourceThatFailsEveryReadNamesEachReadInItsOrder) {
    auto& params = start("[source]\nProductName = Mute\nget * = rc 1\n");
    SnapshotObservation observation;
    // The observation is attached before EnsureSnapshot, because only a snapshot taken with it
    // attached writes into it; it is a local here and outlives every call that uses it.
    params.SetObservation(&observation);
    params.EnsureSnapshot();
    // Taken is true even though no read succeeded: the source opened, which is what taken records
    // (compare the MSG_OPENDS test below).
    EXPECT_TRUE(observation.taken);
    std::vector<std::uint16_t> everyRead;
    for (const CapabilityRead& read : capabilityReads()) {
        everyRead.push_back(read.capability);
    }
    EXPECT_EQ(observation.failedReads, everyRead);
    EXPECT_EQ(observation.unitsStep, UnitsStep::ReadFailed);
}

TEST_F(ObservedSnapshot, OnlyTheReadsThatFailedAreNamed) {
    // A boolean sent as an enumeration fails its one-value reader; a duplex of 0 is read well.
    auto& params = start(
        "[source]\nProductName = S\n"
        "cap CAP_FEEDERLOADED = enumeration bool current=1 default=0 : 0 1\n"
        "cap CAP_DUPLEX = onevalue uint16 0\n"
        "cap CAP_DEVICEONLINE = onevalue bool 1\nget CAP_DEVICEONLINE = rc 1\n"
        "cap CAP_PAPERDETECTABLE = onevalue bool 1\n");
    SnapshotObservation observation;
    params.SetObservation(&observation);
    params.EnsureSnapshot();
    const auto& failed = observation.failedReads;
    // This checks membership only, since the reads that fail by default are neither listed nor in
    // a known order here.
    const auto failedRead = [&](std::uint16_t capability) {
        return std::find(failed.begin(), failed.end(), capability) != failed.end();
    };
    EXPECT_TRUE(failedRead(CAP_FEEDERLOADED));
    EXPECT_TRUE(failedRead(CAP_DEVICEONLINE));
    EXPECT_FALSE(failedRead(CAP_DUPLEX));
    EXPECT_FALSE(failedRead(CAP_PAPERDETECTABLE));
    // A failed read and a read of 0 differ: CAP_DUPLEX read well as 0 is not in failedReads, yet
    // it still leaves duplex unsupported.
    EXPECT_FALSE(params.DuplexSupported());
    EXPECT_TRUE(params.Capabilities().PaperDetectable);
}

// For example, an enumeration whose current unit is 1 yields SetToInches with sourceUnit 1, the
// unit found before the set; a refused set of unit 2 yields SetRefused and keeps 2; no ICAP_UNITS
// at all yields ReadFailed and leaves sourceUnit at 0.
TEST_F(ObservedSnapshot, TheUnitsStepIsReported) {
    struct Case {
        std::string units;
        UnitsStep step;
        std::int32_t sourceUnit;
    } cases[] = {
        {"cap ICAP_UNITS = enumeration uint16 current=1 default=0 : 0 1 2\n",
         UnitsStep::SetToInches, 1},
        {"cap ICAP_UNITS = onevalue uint16 0\n", UnitsStep::AlreadyInches, 0},
        {"cap ICAP_UNITS = onevalue uint16 2\nset ICAP_UNITS = rc 1\n", UnitsStep::SetRefused, 2},
        {"", UnitsStep::ReadFailed, 0},
    };
    for (const auto& c : cases) {
        // Each case calls start again, so no case sees the previous case's source or observation.
        auto& params = start("[source]\nProductName = S\n" + c.units);
        SnapshotObservation observation;
        params.SetObservation(&observation);
        params.EnsureSnapshot();
        EXPECT_EQ(observation.unitsStep, c.step) << c.units;
        EXPECT_EQ(observation.sourceUnit, c.sourceUnit) << c.units;
    }
}

// With MSG_OPENDS failing, no capability is read, so taken stays false and failedReads stays empty
// rather than listing every read as failed.
TEST_F(ObservedSnapshot, ASourceThatDoesNotOpenLeavesItUntaken) {
    auto& params = start("[source]\nProductName = S\nMSG_OPENDS = rc 1\n");
    SnapshotObservation observation;
    params.SetObservation(&observation);
    params.EnsureSnapshot();
    EXPECT_FALSE(observation.taken);
    EXPECT_TRUE(observation.failedReads.empty());
}

// The same observation object is reused across two Update calls; the lists must match, so a
// snapshot replaces failedReads rather than appending to it, which would hold CAP_DEVICEONLINE's
// failure twice.
TEST_F(ObservedSnapshot, EachSnapshotIsObservedAfresh) {
    auto& params = start(
        "[source]\nProductName = S\nget CAP_DEVICEONLINE = rc 1\n"
        "cap ICAP_UNITS = onevalue uint16 0\n");
    SnapshotObservation observation;
    params.SetObservation(&observation);
    params.Update();
    const std::vector<std::uint16_t> first = observation.failedReads;
    params.Update();
    EXPECT_EQ(observation.failedReads, first);
}

// Attaching an observation must be invisible to the source and to the record: the same
// configuration runs once plain and once observed, and the recorded calls and stored values are
// compared.
TEST_F(ObservedSnapshot, AnObservedSnapshotMakesTheSameCallsAndStoresTheSameValues) {
    const std::string config =
        "[source]\nProductName = S\nget CAP_DEVICEONLINE = rc 1\n"
        "cap ICAP_UNITS = enumeration uint16 current=1 default=0 : 0 1 2\n"
        "cap CAP_FEEDERLOADED = onevalue bool 1\ncap CAP_DUPLEX = onevalue uint16 1\n"
        "cap ICAP_XRESOLUTION = range fix32 50 1200 1 300 200\n"
        "cap ICAP_FILTER = onevalue uint16 3\ncap CAP_XFERCOUNT = onevalue int16 -1\n";
    struct Outcome {
        std::vector<std::string> calls;
        bool feederLoaded, duplexSupported;
        std::uint8_t filter;
        std::int32_t transferCount;
        double xResolution;
    };
    const auto run = [&](bool observed) {
        // Each run calls start(config) afresh, so the observed run does not inherit the plain
        // run's source state.
        auto& params = start(config);
        SnapshotObservation observation;
        if (observed) {
            params.SetObservation(&observation);
        }
        params.EnsureSnapshot();
        params.Update();
        const CapabilityRecord& c = params.Capabilities();
        return Outcome{calls(),  c.FeederLoaded,  c.DuplexSupported,
                       c.Filter, c.TransferCount, c.XResolution.CurrentValue()};
    };
    const Outcome plain = run(false);
    const Outcome observed = run(true);
    EXPECT_EQ(observed.calls, plain.calls);
    EXPECT_EQ(observed.feederLoaded, plain.feederLoaded);
    EXPECT_EQ(observed.duplexSupported, plain.duplexSupported);
    EXPECT_EQ(observed.filter, plain.filter);
    EXPECT_EQ(observed.transferCount, plain.transferCount);
    EXPECT_EQ(observed.xResolution, plain.xResolution);
    // This keeps the comparison from passing vacuously: feeder-loaded and duplex, both configured
    // as 1, must really be stored, not both runs equally failing.
    EXPECT_TRUE(plain.feederLoaded && plain.duplexSupported);
}

}  // namespace
}  // namespace twain
