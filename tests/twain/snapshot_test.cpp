// The capability snapshot: the fixed reads with their fallbacks, the units step and the change
// flags, and the parameters object's lazy refresh around it.

#include <cmath>

#include "twain_client_fixture.h"

namespace twain {
namespace {

using Lines = std::vector<std::string>;

class Snapshot : public testing_support::TwainClient {};

// With every get failing, Update still returns true and each field takes its fallback. Lists are
// empty, scaling is 1.0, orientation is a single 0 and gamma is 2.2. Flags are false except
// ProgressIndicators, and Highlight and Shadow are -1.
TEST_F(Snapshot, ASourceThatFailsEveryReadLeavesTheFallbacks) {
    auto& params = start("[source]\nProductName = Mute\nget * = rc 1\n");
    params.Capabilities().Gamma = 9.0;  // fallbacks replace whatever the fields held
    params.Capabilities().FeederLoaded = true;
    EXPECT_TRUE(params.Update());
    const CapabilityRecord& c = params.Capabilities();
    for (const TIEList* list : std::initializer_list<const TIEList*>{
             &c.XResolution, &c.YResolution, &c.Contrast, &c.Brightness, &c.Threshold, &c.Rotation,
             &c.PixelType, &c.BitDepth, &c.StandardSize}) {
        EXPECT_EQ(list->Count(), 0);
    }
    EXPECT_EQ(c.XScaling.Count(), 1);
    EXPECT_EQ(c.XScaling.Items(0), 1.0);
    EXPECT_EQ(c.YScaling.Items(0), 1.0);
    EXPECT_EQ(c.Orientation.Count(), 1);
    EXPECT_EQ(c.Orientation.Items(0), 0);
    EXPECT_EQ(c.Gamma, 2.2);
    EXPECT_EQ(c.PhysicalHeight, 0.0);
    EXPECT_EQ(c.PhysicalWidth, 0.0);
    for (bool flag : {c.FeederEnabled, c.AutoFeed, c.AutoDeskew, c.AutoBorderDetection,
                      c.AutoBright, c.AutoRotate, c.AutomaticScan, c.DeviceOnline, c.FeederLoaded,
                      c.PaperDetectable, c.DuplexEnabled, c.DuplexSupported}) {
        EXPECT_FALSE(flag);
    }
    EXPECT_TRUE(c.ProgressIndicators);
    EXPECT_EQ(c.AutoDiscardBlankPages, -2);
    EXPECT_EQ(c.TransferCount, -2);
    EXPECT_EQ(c.Filter, 0);
    EXPECT_EQ(c.Highlight, -1.0);
    EXPECT_EQ(c.Shadow, -1.0);
}

// Only a one-value container yields a value. A CAP_FEEDERLOADED current of 1 gives true as a
// one-value but false as an enumeration, and an absent CAP_XFERCOUNT leaves -2. Filter is mapped,
// not copied: raw 3 reads back as 4 and 255 as 0.
TEST_F(Snapshot, ReadsAreJudgedByTheirContainerKind) {
    struct Case {
        std::string caps;
        bool feederLoaded;
        std::uint8_t filter;
        bool duplexSupported;
        std::int32_t transferCount;
    } cases[] = {
        {"cap CAP_FEEDERLOADED = onevalue bool 1\ncap ICAP_FILTER = onevalue uint16 3\n"
         "cap CAP_DUPLEX = onevalue uint16 2\ncap CAP_XFERCOUNT = onevalue int16 -1\n",
         true, 4, true, -1},
        {"cap CAP_FEEDERLOADED = enumeration bool current=1 default=0 : 0 1\n"
         "cap ICAP_FILTER = onevalue uint16 255\ncap CAP_DUPLEX = onevalue uint16 0\n"
         "cap CAP_XFERCOUNT = onevalue int16 7\n",
         false, 0, false, 7},
        {"cap CAP_FEEDERLOADED = onevalue bool 0\n"
         "cap CAP_DUPLEX = enumeration uint16 current=1 default=0 : 0 1\n",
         false, 0, false, -2},
    };
    for (const auto& c : cases) {
        auto& params = start("[source]\nProductName = S\n" + c.caps);
        EXPECT_EQ(params.FeederLoaded(), c.feederLoaded) << c.caps;
        EXPECT_EQ(params.Filter(), c.filter) << c.caps;
        EXPECT_EQ(params.DuplexSupported(), c.duplexSupported) << c.caps;
        EXPECT_EQ(params.TransferCount(), c.transferCount) << c.caps;
    }
}

// Some cases read ICAP_UNITS twice and write it twice: the enumeration whose current is 1, the one
// lacking 0 among its items, and the range with its single set. The array and the enumeration at 0
// are read once and never written.
TEST_F(Snapshot, TheLazyRefreshChangesTheUnitToInchesWithoutWritingBack) {
    struct Case {
        const char* units;
        Lines expected;
    } cases[] = {
        {"enumeration uint16 current=1 default=0 : 0 1 2",
         {"GET ICAP_UNITS", "GET ICAP_UNITS",
          "SET ICAP_UNITS 04 00 03 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 02 00",
          "SET ICAP_UNITS 04 00 00 00 00 00"}},
        {"enumeration uint16 current=0 default=0 : 1 2",
         {"GET ICAP_UNITS", "GET ICAP_UNITS",
          "SET ICAP_UNITS 04 00 02 00 00 00 FF FF FF FF 00 00 00 00 01 00 02 00",
          "SET ICAP_UNITS 04 00 00 00 00 00"}},
        {"range uint16 0 5 1 0 2",
         {"GET ICAP_UNITS", "GET ICAP_UNITS", "SET ICAP_UNITS 04 00 00 00 00 00"}},
        {"array uint16 : 1 2", {"GET ICAP_UNITS"}},
        {"enumeration uint16 current=0 default=0 : 0 1", {"GET ICAP_UNITS"}},
    };
    for (const auto& c : cases) {
        auto& params =
            start(std::string("[source]\nProductName = S\ncap ICAP_UNITS = ") + c.units + "\n");
        params.EnsureSnapshot();
        Lines units;
        for (const auto& call : capabilityOnly()) {
            if (call.find("ICAP_UNITS") != std::string::npos) {
                // Drops any return code so that only the call and its bytes are compared.
                units.push_back(call.substr(0, call.find(" rc=")));
            }
        }
        EXPECT_EQ(units, c.expected) << c.units;
    }
}

// The first accessor's refresh leaves every change set empty. After a local SetCurrentValue,
// Update keeps CurrentChanged on the resolution list it sent, and only there.
TEST_F(Snapshot, TheLazyRefreshEmptiesEveryChangeSetAndUpdateKeepsThem) {
    auto& params = start(
        "[source]\nProductName = S\n"
        "cap ICAP_XRESOLUTION = enumeration fix32 current=1 default=0 : 100 200 300\n"
        "cap ICAP_PIXELTYPE = enumeration uint16 current=1 default=0 : 0 1 2\n");
    EXPECT_EQ(params.XResolution().Count(), 3);
    EXPECT_EQ(params.XResolution().CurrentValue(), 200.0);
    EXPECT_TRUE(params.XResolution().Changed().empty());
    EXPECT_TRUE(params.PixelType().Changed().empty());
    params.XResolution().SetCurrentValue(300.0);
    params.Update();
    EXPECT_EQ(params.XResolution().CurrentValue(), 300.0) << "sent, and read back";
    EXPECT_EQ(params.XResolution().Changed(), ChangeSet{ListChange::CurrentChanged});
    EXPECT_TRUE(params.PixelType().Changed().empty());
}

// The second accessor call must not refresh again. Once the manager refuses, Update fails and the
// earlier true value survives.
TEST_F(Snapshot, AccessorsRefreshOnceAndAFailedUpdateKeepsTheLastValue) {
    auto& params = start("[source]\nProductName = S\ncap CAP_FEEDERLOADED = onevalue bool 1\n");
    EXPECT_TRUE(params.FeederLoaded());
    scanner_->clearTrace();
    EXPECT_TRUE(params.FeederLoaded());
    EXPECT_TRUE(calls().empty()) << "no second refresh";
    scanner_->writeConfig("[manager]\nMSG_OPENDSM = rc 1\n[source]\nProductName = S\n");
    EXPECT_FALSE(params.Update());
    EXPECT_TRUE(params.FeederLoaded());
}

// While busy, the refresh is skipped but marked as done: FeederEnabled keeps its initial true and
// FeederLoaded its false. Clearing the flag brings no later calls.
TEST_F(Snapshot, ABusyClientLeavesTheInitialValuesAndStopsTrying) {
    auto& params = start("[source]\nProductName = S\ncap CAP_FEEDERLOADED = onevalue bool 1\n");
    twainGlobals().TwainBusy = true;
    EXPECT_TRUE(params.FeederEnabled()) << "the watcher's initial value";
    EXPECT_FALSE(params.FeederLoaded());
    twainGlobals().TwainBusy = false;
    EXPECT_FALSE(params.FeederLoaded()) << "the snapshot counts as taken";
    EXPECT_TRUE(calls().empty());
}

// The configured image layout is not read here: no FRAME call appears, and AcquireFrame gives 0
// for indices 2, 4 and -1 alike.
TEST_F(Snapshot, TheFrameIsReadOnlyWhenEnabled) {
    auto& params = start("[source]\nProductName = S\nimagelayout = 1 2 3 4\n");
    params.EnsureSnapshot();
    EXPECT_EQ(params.AcquireFrame(2), 0.0);
    for (const auto& call : calls()) {
        EXPECT_EQ(call.find("FRAME"), std::string::npos);
    }
    EXPECT_EQ(params.AcquireFrame(4), 0.0);
    EXPECT_EQ(params.AcquireFrame(-1), 0.0);
}

}  // namespace
}  // namespace twain
