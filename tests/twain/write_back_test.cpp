// What reaches the scanner when the watcher refreshes: the write-back's exact exchange, probes
// included, with the values a parameters object starts with and with the values a snapshot read.

#include <algorithm>

#include "twain_client_fixture.h"

namespace twain {
namespace {

using Lines = std::vector<std::string>;

// A source that accepts everything, already uses inches and chunky data, and offers memory
// transfer.
const char* const kPlainSource =
    "[source]\n"
    "ProductName = Plain\n"
    "cap ICAP_PIXELTYPE = enumeration uint16 current=0 default=0 : 0 1 2\n"
    "cap ICAP_UNITS = enumeration uint16 current=0 default=0 : 0 1 2\n"
    "cap ICAP_PIXELFLAVOR = onevalue uint16 0\n"
    "cap ICAP_COMPRESSION = onevalue uint16 0\n"
    "cap ICAP_PLANARCHUNKY = onevalue uint16 0\n"
    "cap ICAP_XFERMECH = enumeration uint16 current=0 default=0 : 0 1 2\n"
    "cap CAP_FEEDERENABLED = onevalue bool 1\n"
    "cap CAP_AUTOFEED = onevalue bool 1\n"
    "cap CAP_AUTOSCAN = onevalue bool 0\n"
    "cap CAP_INDICATORS = onevalue bool 1\n";

// A source that reports much: CMYK pixels, centimetres, planar data, automatic corrections,
// and two booleans as enumerations.
const char* const kRichSource =
    "[source]\n"
    "ProductName = Rich\n"
    "cap ICAP_PIXELTYPE = enumeration uint16 current=3 default=0 : 0 1 2 5\n"
    "cap ICAP_UNITS = enumeration uint16 current=1 default=0 : 0 1 2\n"
    "cap ICAP_PIXELFLAVOR = onevalue uint16 0\n"
    "cap ICAP_COMPRESSION = onevalue uint16 0\n"
    "cap ICAP_PLANARCHUNKY = enumeration uint16 current=1 default=0 : 0 1\n"
    "cap ICAP_XFERMECH = enumeration uint16 current=0 default=0 : 0 1 2\n"
    "cap CAP_FEEDERENABLED = enumeration bool current=1 default=0 : 0 1\n"
    "cap CAP_AUTOFEED = onevalue bool 1\n"
    "cap ICAP_AUTOBRIGHT = onevalue bool 1\n"
    "cap ICAP_FILTER = onevalue uint16 3\n"
    "cap ICAP_AUTOMATICDESKEW = onevalue bool 1\n"
    "cap ICAP_AUTOMATICBORDERDETECTION = onevalue bool 0\n"
    "cap ICAP_AUTOMATICROTATE = onevalue bool 1\n"
    "cap ICAP_AUTODISCARDBLANKPAGES = onevalue int32 5\n"
    "cap ICAP_HIGHLIGHT = onevalue fix32 -0.5\n"
    "cap ICAP_SHADOW = onevalue fix32 -1.0\n"
    "cap CAP_AUTOSCAN = onevalue bool 1\n"
    "cap CAP_XFERCOUNT = onevalue int16 -1\n"
    "cap CAP_INDICATORS = enumeration bool current=0 default=0 : 0 1\n"
    "cap CAP_DUPLEX = onevalue uint16 2\n"
    "cap CAP_DUPLEXENABLED = onevalue bool 1\n";

// The calls the snapshot makes after the write-back: the units read, then the fixed reads.
const Lines kSnapshotReads = {
    "GET ICAP_UNITS",          "GET ICAP_XRESOLUTION",     "GET ICAP_YRESOLUTION",
    "GET ICAP_XSCALING",       "GET ICAP_YSCALING",        "GET ICAP_CONTRAST",
    "GET ICAP_BRIGHTNESS",     "GET ICAP_THRESHOLD",       "GET ICAP_ROTATION",
    "GET ICAP_PIXELTYPE",      "GET ICAP_BITDEPTH",        "GET ICAP_GAMMA",
    "GET ICAP_PHYSICALHEIGHT", "GET ICAP_PHYSICALWIDTH",   "GET CAP_FEEDERENABLED",
    "GET CAP_AUTOFEED",        "GET ICAP_AUTOMATICDESKEW", "GET ICAP_AUTOMATICBORDERDETECTION",
    "GET ICAP_AUTOBRIGHT",     "GET ICAP_AUTOMATICROTATE", "GET ICAP_AUTODISCARDBLANKPAGES",
    "GET ICAP_FILTER",         "GET ICAP_HIGHLIGHT",       "GET ICAP_SHADOW",
    "GET CAP_AUTOSCAN",        "GET CAP_DEVICEONLINE",     "GET CAP_XFERCOUNT",
    "GET CAP_FEEDERLOADED",    "GET CAP_PAPERDETECTABLE",  "GET CAP_DUPLEXENABLED",
    "GET CAP_DUPLEX",          "GET ICAP_ORIENTATION",     "GET ICAP_SUPPORTEDSIZES",
    "GET CAP_INDICATORS"};

// The write-back with reset values on a source that accepts everything, already uses inches
// and chunky data, and offers memory transfer: every MSG_SET right after its probe.
const Lines kResetValuesOnInches = {"GET ICAP_PIXELTYPE",
                                    "GET ICAP_UNITS",
                                    "GET ICAP_PIXELFLAVOR",
                                    "SET ICAP_PIXELFLAVOR 04 00 00 00 00 00",
                                    "GET ICAP_PIXELFLAVOR",
                                    "GET ICAP_COMPRESSION",
                                    "SET ICAP_COMPRESSION 04 00 00 00 00 00",
                                    "GET ICAP_PLANARCHUNKY",
                                    "GET ICAP_XFERMECH",
                                    "GET ICAP_XFERMECH",
                                    "SET ICAP_XFERMECH 04 00 02 00 00 00",
                                    "GET ICAP_XFERMECH",
                                    "GET CAP_FEEDERENABLED",
                                    "SET CAP_FEEDERENABLED 06 00 01 00 00 00",
                                    "GET CAP_AUTOFEED",
                                    "SET CAP_AUTOFEED 06 00 01 00 00 00",
                                    "GET CAP_AUTOSCAN",
                                    "SET CAP_AUTOSCAN 06 00 00 00 00 00",
                                    "GET CAP_INDICATORS",
                                    "SET CAP_INDICATORS 06 00 01 00 00 00"};

// The write-back part of one Update's capability calls, without the return codes.
Lines writeBackOf(const Lines& capabilityCalls) {
    // Drops the last kSnapshotReads.size() lines, which are the snapshot's reads, and keeps what
    // comes before, so the list passed in must hold at least that many lines. Each kept line loses
    // its " rc=N" ending; when a line has none, find gives npos and substr keeps the whole line.
    Lines writeBack(capabilityCalls.begin(),
                    capabilityCalls.end() - static_cast<std::ptrdiff_t>(kSnapshotReads.size()));
    for (auto& line : writeBack) {
        line = line.substr(0, line.find(" rc="));
    }
    return writeBack;
}

// Strips the " rc=N" endings in the same way but keeps every line, for comparing whole call lists.
Lines withoutReturnCodes(Lines lines) {
    for (auto& line : lines) {
        line = line.substr(0, line.find(" rc="));
    }
    return lines;
}

// Adds one helper that runs a single Update and returns only the calls that Update made.
class WriteBack : public testing_support::TwainClient {
  protected:
    // Clearing the trace first limits the result to this Update; capabilityOnly keeps the
    // capability and image-layout calls and drops the manager's own.
    Lines updateAndTrace() {
        scanner_->clearTrace();
        params_->Update();
        return capabilityOnly();
    }
};

TEST_F(WriteBack, ResetValuesOnAnAcceptingSource) {
    auto& params = start(kPlainSource);
    EXPECT_TRUE(params.SelectSourceByName("Plain"));
    const Lines calls = updateAndTrace();
    // writeBackOf's cut needs more lines than the snapshot reads.
    ASSERT_GT(calls.size(), kSnapshotReads.size());
    // In each SET line the first two bytes follow the item type the capability is declared with in
    // the source text, 04 00 for uint16 and 06 00 for bool, then the value in little-endian order
    // padded with zeros; SET ICAP_XFERMECH 04 00 02 00 00 00 sends the uint16 value 2.
    EXPECT_EQ(writeBackOf(calls), kResetValuesOnInches);
    // The tail is checked on its own, which proves the split point: the write-back matches only if
    // exactly the snapshot reads follow it.
    EXPECT_EQ(withoutReturnCodes(Lines(
                  calls.end() - static_cast<std::ptrdiff_t>(kSnapshotReads.size()), calls.end())),
              kSnapshotReads);
}

TEST_F(WriteBack, ResetValuesThenSnapshotValuesOnASourceThatReportsMuch) {
    auto& params = start(kRichSource);
    EXPECT_TRUE(params.SelectSourceByName("Rich"));
    // The same as on a source that uses inches, with the change to inches after the read.
    Lines resetValues = kResetValuesOnInches;
    // The insertion comes after GET ICAP_PIXELTYPE and the first GET ICAP_UNITS: on Rich, whose
    // units are currently 1, the write-back reads the units again and sends two SETs, a longer
    // 20-byte one and then the short form with 0, the value Plain already holds.
    resetValues.insert(
        resetValues.begin() + 2,
        {"GET ICAP_UNITS",
         "SET ICAP_UNITS 04 00 03 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 02 00",
         "SET ICAP_UNITS 04 00 00 00 00 00"});
    EXPECT_EQ(writeBackOf(updateAndTrace()), resetValues);
    // The second Update writes back what the first Update's snapshot read from Rich, so it also
    // sends capabilities such as ICAP_AUTOBRIGHT and ICAP_FILTER that the reset write-back leaves
    // out. ICAP_AUTODISCARDBLANKPAGES goes as int32 (02 00), CAP_XFERCOUNT as int16 -1 (01 00 FF
    // FF), and ICAP_HIGHLIGHT's fix32 -0.5 as whole part -1 (FF FF) plus fraction 0x8000 (00 80).
    const Lines snapshotValues = {"GET ICAP_PIXELTYPE",
                                  "SET ICAP_PIXELTYPE 04 00 02 00 00 00",
                                  "GET ICAP_UNITS",
                                  "GET ICAP_AUTOBRIGHT",
                                  "SET ICAP_AUTOBRIGHT 06 00 01 00 00 00",
                                  "GET ICAP_FILTER",
                                  "SET ICAP_FILTER 04 00 03 00 00 00",
                                  "GET ICAP_PIXELFLAVOR",
                                  "SET ICAP_PIXELFLAVOR 04 00 00 00 00 00",
                                  "GET ICAP_PIXELFLAVOR",
                                  "GET ICAP_COMPRESSION",
                                  "SET ICAP_COMPRESSION 04 00 00 00 00 00",
                                  "GET ICAP_PLANARCHUNKY",
                                  "GET ICAP_PLANARCHUNKY",
                                  "SET ICAP_PLANARCHUNKY 04 00 00 00 00 00",
                                  "GET ICAP_XFERMECH",
                                  "GET ICAP_XFERMECH",
                                  "SET ICAP_XFERMECH 04 00 02 00 00 00",
                                  "GET ICAP_XFERMECH",
                                  "GET CAP_FEEDERENABLED",
                                  "SET CAP_FEEDERENABLED 06 00 00 00 00 00",
                                  "GET CAP_AUTOFEED",
                                  "SET CAP_AUTOFEED 06 00 01 00 00 00",
                                  "GET ICAP_AUTOMATICDESKEW",
                                  "SET ICAP_AUTOMATICDESKEW 06 00 01 00 00 00",
                                  "GET ICAP_AUTOMATICROTATE",
                                  "SET ICAP_AUTOMATICROTATE 06 00 01 00 00 00",
                                  "GET ICAP_AUTODISCARDBLANKPAGES",
                                  "SET ICAP_AUTODISCARDBLANKPAGES 02 00 05 00 00 00",
                                  "GET ICAP_HIGHLIGHT",
                                  "SET ICAP_HIGHLIGHT 07 00 FF FF 00 80",
                                  "GET CAP_AUTOSCAN",
                                  "SET CAP_AUTOSCAN 06 00 00 00 00 00",
                                  "GET CAP_XFERCOUNT",
                                  "SET CAP_XFERCOUNT 01 00 FF FF 00 00",
                                  "GET CAP_INDICATORS",
                                  "SET CAP_INDICATORS 06 00 01 00 00 00",
                                  "GET CAP_DUPLEXENABLED",
                                  "SET CAP_DUPLEXENABLED 06 00 01 00 00 00"};
    // Only the write-back is compared here; the snapshot reads that end this Update are cut off
    // unchecked.
    EXPECT_EQ(writeBackOf(updateAndTrace()), snapshotValues);
    // The pixel type stays marked, so every later refresh sends it again; the data is chunky
    // by now, so planar/chunky is only read.
    Lines third = snapshotValues;
    // Removes the second GET ICAP_PLANARCHUNKY and the SET after it, since the range runs from one
    // line before the SET up to and including it; both find calls look up the same line, which
    // must be in the list.
    third.erase(
        std::find(third.begin(), third.end(), "SET ICAP_PLANARCHUNKY 04 00 00 00 00 00") - 1,
        std::find(third.begin(), third.end(), "SET ICAP_PLANARCHUNKY 04 00 00 00 00 00") + 1);
    // The third Update's write-back must equal the second's without that pair.
    EXPECT_EQ(writeBackOf(updateAndTrace()), third);
}

TEST_F(WriteBack, ASourceWithoutPixelTypeGetsNoPlanarChunkyNorTransferMechanism) {
    auto& params = start(
        "[source]\nProductName = Bare\n"
        "cap ICAP_PLANARCHUNKY = onevalue uint16 1\n"
        "cap ICAP_XFERMECH = enumeration uint16 current=0 default=0 : 0 1 2\n");
    // Update runs here without a prior SelectSourceByName on a source that lacks ICAP_PIXELTYPE,
    // and every write-back line is checked for a transfer-mechanism read or a planar/chunky set.
    params.Update();
    for (const auto& call : writeBackOf(capabilityOnly())) {
        EXPECT_NE(call, "GET ICAP_XFERMECH");
        EXPECT_EQ(call.find("SET ICAP_PLANARCHUNKY"), std::string::npos);
    }
}

TEST_F(WriteBack, TheTransferMechanismIsSetOnlyWhenMemoryIsOffered) {
    // With the one value 0 the write-back only reads the mechanism once; with 2 it reads twice,
    // sets 2 and reads it back.
    struct Case {
        const char* xfermech;
        Lines expected;
    } cases[] = {
        {"onevalue uint16 0", {"GET ICAP_XFERMECH"}},
        {"onevalue uint16 2",
         {"GET ICAP_XFERMECH", "GET ICAP_XFERMECH", "SET ICAP_XFERMECH 04 00 02 00 00 00",
          "GET ICAP_XFERMECH"}},
    };
    for (const auto& c : cases) {
        // start discards the previous case's parameters object and scanner before building new
        // ones, so each case's trace stands alone.
        auto& params = start(std::string("[source]\nProductName = P\n"
                                         "cap ICAP_PIXELTYPE = onevalue uint16 0\n"
                                         "cap ICAP_XFERMECH = ") +
                             c.xfermech + "\n");
        params.Update();
        Lines xfermech;
        // Keeping only the transfer-mechanism lines makes the comparison ignore every other
        // capability's calls.
        for (const auto& call : writeBackOf(capabilityOnly())) {
            if (call.find("ICAP_XFERMECH") != std::string::npos) {
                xfermech.push_back(call);
            }
        }
        EXPECT_EQ(xfermech, c.expected) << c.xfermech;
    }
}

TEST_F(WriteBack, SkippingCapabilitiesSendsNothingAndReadsOnlyTheResolutions) {
    auto& params = start(kPlainSource);
    // This is set before the first Update, and no source has been selected.
    params.SetSkipCapabilities(true);
    params.Update();
    // With capabilities skipped, the whole capability exchange is the two resolution reads: there
    // is no write-back and no snapshot.
    EXPECT_EQ(withoutReturnCodes(capabilityOnly()),
              (Lines{"GET ICAP_XRESOLUTION", "GET ICAP_YRESOLUTION"}));
    // FileTransfer() answers true although no ICAP_XFERMECH call was made.
    EXPECT_TRUE(params.FileTransfer());
}

}  // namespace
}  // namespace twain
