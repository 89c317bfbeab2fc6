// The configuration grammar: each kind of line and what it sets, and malformed lines, which are
// skipped and reported without spoiling the rest of the file.

#include "tools/simscanner/sim_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tools/simscanner/twain_names.h"
#include "twain/twain_constants.h"

namespace simscanner {
namespace {

using namespace twain;

// Builds an expected value field by field. Every field not set here keeps CapabilityValue's
// default.
CapabilityValue container(std::uint16_t conType, std::uint16_t itemType,
                          std::vector<std::uint32_t> items) {
    CapabilityValue value;
    value.conType = conType;
    value.itemType = itemType;
    value.items = std::move(items);
    return value;
}

// current comes before fallback, matching current= before default= in the rows. fallback is the
// default index.
CapabilityValue enumeration(std::uint16_t itemType, std::vector<std::uint32_t> items,
                            std::uint32_t current, std::uint32_t fallback) {
    CapabilityValue value = container(TWON_ENUMERATION, itemType, std::move(items));
    value.currentIndex = current;
    value.defaultIndex = fallback;
    return value;
}

// Arguments follow the order of a range line: min, max, step, default, current. A range carries no
// items.
CapabilityValue range(std::uint16_t itemType, std::uint32_t low, std::uint32_t high,
                      std::uint32_t step, std::uint32_t fallback, std::uint32_t current) {
    CapabilityValue value = container(TWON_RANGE, itemType, {});
    value.minValue = low;
    value.maxValue = high;
    value.stepSize = step;
    value.defaultValue = fallback;
    value.currentValue = current;
    return value;
}

// A TW_FIX32 as raw item bits: Whole in the low half, Frac in the high half.
constexpr std::uint32_t fix32(std::int16_t whole, std::uint16_t frac) {
    // Example: fix32(-1, 32768) is -1 + 32768/65536 = -0.5. Casting whole to uint16 keeps a
    // negative value's sign bits inside the low half instead of spreading them into Frac.
    return static_cast<std::uint16_t>(whole) | std::uint32_t{frac} << 16;
}

struct CapabilityLine {
    const char* line;
    std::uint16_t cap;
    CapabilityValue expected;
};

void PrintTo(const CapabilityLine& row, std::ostream* out) {
    *out << row.line;
}

class CapabilityLineTest : public testing::TestWithParam<CapabilityLine> {};

TEST_P(CapabilityLineTest, SetsTheContainerItDescribes) {
    // The second argument is the configuration folder. It is empty here because no row names a
    // path.
    const SimConfig config = parseConfig(std::string("[source]\n") + GetParam().line, "");
    ASSERT_TRUE(config.errors.empty()) << config.errors.front();
    ASSERT_EQ(config.sources.size(), 1u);
    const auto& capabilities = config.sources.front().capabilities;
    ASSERT_TRUE(capabilities.contains(GetParam().cap));
    EXPECT_EQ(capabilities.at(GetParam().cap), GetParam().expected);
}

// Signed values are stored as raw bits in a uint32: int16 -1 becomes 0xFFFF, int32 -2 becomes
// 0xFFFFFFFE, and the int16 range bounds -10 and -4 become 0xFFF6 and 0xFFFC. 2.2 keeps Frac
// 13107, the 0.2 × 65536 = 13107.2 truncated. A hex fix32 such as 0x00010000 is taken as raw bits.
// Blanks around '=' are optional and '#' starts a comment.
INSTANTIATE_TEST_SUITE_P(
    SimConfig, CapabilityLineTest,
    testing::Values(
        CapabilityLine{"cap CAP_FEEDERLOADED = onevalue bool 1", CAP_FEEDERLOADED,
                       container(TWON_ONEVALUE, TWTY_BOOL, {1})},
        CapabilityLine{"cap CAP_INDICATORS=onevalue bool false   # no blanks needed",
                       CAP_INDICATORS, container(TWON_ONEVALUE, TWTY_BOOL, {0})},
        CapabilityLine{"cap ICAP_UNITS = enumeration uint16 current=1 default=0 : 0 1 2",
                       ICAP_UNITS, enumeration(TWTY_UINT16, {0, 1, 2}, 1, 0)},
        CapabilityLine{"cap ICAP_BITDEPTH = enumeration uint16 :", ICAP_BITDEPTH,
                       enumeration(TWTY_UINT16, {}, 0, 0)},
        CapabilityLine{"cap ICAP_XRESOLUTION = range fix32 50 1200 1 300 300", ICAP_XRESOLUTION,
                       range(TWTY_FIX32, fix32(50, 0), fix32(1200, 0), fix32(1, 0), fix32(300, 0),
                             fix32(300, 0))},
        CapabilityLine{"cap ICAP_ORIENTATION = array uint16 : 0 1", ICAP_ORIENTATION,
                       container(TWON_ARRAY, TWTY_UINT16, {0, 1})},
        CapabilityLine{"cap 0x1108 = onevalue fix32 2.2", ICAP_GAMMA,
                       container(TWON_ONEVALUE, TWTY_FIX32, {fix32(2, 13107)})},
        CapabilityLine{"cap ICAP_HIGHLIGHT = onevalue fix32 -0.5", ICAP_HIGHLIGHT,
                       container(TWON_ONEVALUE, TWTY_FIX32, {fix32(-1, 32768)})},
        CapabilityLine{"cap ICAP_SHADOW = onevalue fix32 0x00010000", ICAP_SHADOW,
                       container(TWON_ONEVALUE, TWTY_FIX32, {fix32(0, 1)})},
        CapabilityLine{"cap CAP_XFERCOUNT = onevalue int16 -1", CAP_XFERCOUNT,
                       container(TWON_ONEVALUE, TWTY_INT16, {0xFFFF})},
        CapabilityLine{"cap ICAP_AUTODISCARDBLANKPAGES = onevalue int32 -2",
                       ICAP_AUTODISCARDBLANKPAGES,
                       container(TWON_ONEVALUE, TWTY_INT32, {0xFFFFFFFE})},
        CapabilityLine{"cap 0xFFFF = range int16 -10 10 2 0 -4", 0xFFFF,
                       range(TWTY_INT16, 0xFFF6, 10, 2, 0, 0xFFFC)},
        CapabilityLine{"cap ICAP_PIXELTYPE = onevalue uint16 0x0002", ICAP_PIXELTYPE,
                       container(TWON_ONEVALUE, TWTY_UINT16, {2})}));

// The later line replaces the whole value rather than merging with it: the one-value is gone and
// only the array stands.
TEST(SimConfigTest, ALaterCapLineReplacesAnEarlierOne) {
    const SimConfig config = parseConfig(
        "[source]\ncap CAP_DUPLEX = onevalue uint16 1\ncap CAP_DUPLEX = array uint16 : 0 2\n", "");
    EXPECT_EQ(config.sources.front().capabilities.at(CAP_DUPLEX),
              container(TWON_ARRAY, TWTY_UINT16, {0, 2}));
}

// select picks the parsed fault to compare. Gets, sets, both wildcards, open, close, image layout
// and manager messages each live in a separate field.
struct FaultLine {
    const char* section;
    const char* line;
    CallFault (*select)(const SimConfig&);
    CallFault expected;
};

CallFault withReturnCode(std::uint16_t code) {
    CallFault fault;
    fault.returnCode = code;
    return fault;
}

// Takes the delay and the exception together because the rows combine them, as in "delay 20, throw
// std".
CallFault delayedThrow(std::optional<std::uint32_t> delayMs, ThrowKind kind) {
    CallFault fault;
    fault.delayMs = delayMs;
    fault.thrown = kind;
    return fault;
}

CallFault lyingContainer(bool noContainer, std::optional<std::uint32_t> numItems,
                         std::optional<std::uint32_t> currentIndex) {
    CallFault fault;
    fault.noContainer = noContainer;
    fault.numItems = numItems;
    fault.currentIndex = currentIndex;
    return fault;
}

CallFault deadly(bool crash, bool hang, FloatingPointUnmask unmasked) {
    CallFault fault;
    fault.crash = crash;
    fault.hang = hang;
    fault.unmasked = unmasked;
    return fault;
}

// Puts actions inside one marker entry and leaves the outer fault's own fields at their defaults.
CallFault once(const std::string& marker, const CallFault& actions) {
    CallFault fault;
    fault.onceFaults.push_back(OnceFault{marker, actions});
    return fault;
}

// at(0) throws if the parse produced no source, so a row fails with an exception instead of
// reading past the end.
const SourceDescription& source(const SimConfig& config) {
    return config.sources.at(0);
}

void PrintTo(const FaultLine& row, std::ostream* out) {
    *out << row.section << " " << row.line;
}

class FaultLineTest : public testing::TestWithParam<FaultLine> {};

TEST_P(FaultLineTest, SetsTheFaultItDescribes) {
    // The section header and the line each end in a newline.
    const SimConfig config =
        parseConfig(std::string(GetParam().section) + "\n" + GetParam().line + "\n", "");
    ASSERT_TRUE(config.errors.empty()) << config.errors.front();
    EXPECT_EQ(GetParam().select(config), GetParam().expected);
}

// rc takes a number or a constant name: rc 1 is TWRC_FAILURE, 0x0002 is TWRC_CHECKSTATUS and rc 3
// is TWRC_CANCEL. Actions joined by commas combine into one fault. once may open or close the
// list, and its marker is kept as written when no folder is given.
INSTANTIATE_TEST_SUITE_P(
    SimConfig, FaultLineTest,
    testing::Values(
        FaultLine{"[source]", "get ICAP_GAMMA = rc 1",
                  [](const SimConfig& c) { return source(c).getFaults.at(ICAP_GAMMA); },
                  withReturnCode(TWRC_FAILURE)},
        FaultLine{"[source]", "set ICAP_PIXELTYPE = rc TWRC_CHECKSTATUS",
                  [](const SimConfig& c) { return source(c).setFaults.at(ICAP_PIXELTYPE); },
                  withReturnCode(TWRC_CHECKSTATUS)},
        FaultLine{"[source]", "get CAP_DUPLEX = nocontainer",
                  [](const SimConfig& c) { return source(c).getFaults.at(CAP_DUPLEX); },
                  lyingContainer(true, std::nullopt, std::nullopt)},
        FaultLine{"[source]", "get ICAP_BITDEPTH = numitems 1000",
                  [](const SimConfig& c) { return source(c).getFaults.at(ICAP_BITDEPTH); },
                  lyingContainer(false, 1000, std::nullopt)},
        FaultLine{"[source]", "get ICAP_UNITS = currentindex 7",
                  [](const SimConfig& c) { return source(c).getFaults.at(ICAP_UNITS); },
                  lyingContainer(false, std::nullopt, 7)},
        FaultLine{"[source]", "get * = rc 1",
                  [](const SimConfig& c) { return source(c).everyGetFault; },
                  withReturnCode(TWRC_FAILURE)},
        FaultLine{"[source]", "set * = rc 0x0002",
                  [](const SimConfig& c) { return source(c).everySetFault; },
                  withReturnCode(TWRC_CHECKSTATUS)},
        FaultLine{"[source]", "get CAP_FEEDERLOADED = delay 20, throw std",
                  [](const SimConfig& c) { return source(c).getFaults.at(CAP_FEEDERLOADED); },
                  delayedThrow(20, ThrowKind::StandardException)},
        FaultLine{"[source]", "get DAT_IMAGELAYOUT = throw other",
                  [](const SimConfig& c) { return source(c).imageLayoutGetFault; },
                  delayedThrow(std::nullopt, ThrowKind::OtherException)},
        FaultLine{"[source]", "MSG_OPENDS = rc 1",
                  [](const SimConfig& c) { return source(c).openFault; },
                  withReturnCode(TWRC_FAILURE)},
        FaultLine{"[source]", "MSG_CLOSEDS = rc 3",
                  [](const SimConfig& c) { return source(c).closeFault; },
                  withReturnCode(TWRC_CANCEL)},
        FaultLine{"[manager]", "MSG_OPENDSM = rc 1",
                  [](const SimConfig& c) { return c.manager.messageFaults.at(MSG_OPENDSM); },
                  withReturnCode(TWRC_FAILURE)},
        FaultLine{"[manager]", "MSG_CLOSEDSM = throw std",
                  [](const SimConfig& c) { return c.manager.messageFaults.at(MSG_CLOSEDSM); },
                  delayedThrow(std::nullopt, ThrowKind::StandardException)},
        FaultLine{"[manager]", "MSG_GETNEXT = delay 2000",
                  [](const SimConfig& c) { return c.manager.messageFaults.at(MSG_GETNEXT); },
                  delayedThrow(2000, ThrowKind::Nothing)},
        FaultLine{"[manager]", "MSG_OPENDS = crash",
                  [](const SimConfig& c) { return c.manager.messageFaults.at(MSG_OPENDS); },
                  deadly(true, false, FloatingPointUnmask::Nothing)},
        FaultLine{"[source]", "MSG_CLOSEDS = hang",
                  [](const SimConfig& c) { return source(c).closeFault; },
                  deadly(false, true, FloatingPointUnmask::Nothing)},
        FaultLine{"[source]", "get ICAP_GAMMA = fpunmask sse",
                  [](const SimConfig& c) { return source(c).getFaults.at(ICAP_GAMMA); },
                  deadly(false, false, FloatingPointUnmask::Sse)},
        FaultLine{"[source]", "set * = fpunmask x87",
                  [](const SimConfig& c) { return source(c).everySetFault; },
                  deadly(false, false, FloatingPointUnmask::X87)},
        FaultLine{"[source]", "get DAT_IMAGELAYOUT = fpunmask all, crash",
                  [](const SimConfig& c) { return source(c).imageLayoutGetFault; },
                  deadly(true, false, FloatingPointUnmask::All)},
        FaultLine{"[manager]", "MSG_OPENDSM = once /run/crashed, crash",
                  [](const SimConfig& c) { return c.manager.messageFaults.at(MSG_OPENDSM); },
                  once("/run/crashed", deadly(true, false, FloatingPointUnmask::Nothing))},
        FaultLine{"[source]", "get CAP_FEEDERLOADED = rc 1, once marker",
                  [](const SimConfig& c) { return source(c).getFaults.at(CAP_FEEDERLOADED); },
                  once("marker", withReturnCode(TWRC_FAILURE))}));

// A `once` line keeps its actions apart, so that the other lines for the same call still act
// at every call; a relative marker is taken from the configuration's folder.
TEST(SimConfigTest, OnceLinesKeepTheirActionsApartWithTheirMarkerBesideTheConfiguration) {
    // The relative marker "gone" becomes /etc/sim/gone. The delay from the other line stays on the
    // outer fault, while hang sits only inside the once entry.
    const SimConfig config = parseConfig(
        "[source]\nget ICAP_UNITS = delay 5\nget ICAP_UNITS = once gone, hang\n", "/etc/sim");
    CallFault expected = once("/etc/sim/gone", deadly(false, true, FloatingPointUnmask::Nothing));
    expected.delayMs = 5;
    EXPECT_EQ(config.sources.front().getFaults.at(ICAP_UNITS), expected);
}

TEST(SimConfigTest, FaultLinesForTheSameCallAddUp) {
    // Three actions over two lines merge into one fault: delay 5, currentindex 7, and rc 2, which
    // is TWRC_CHECKSTATUS.
    const SimConfig config = parseConfig(
        "[source]\nget ICAP_UNITS = delay 5\nget ICAP_UNITS = currentindex 7, rc 2\n", "");
    CallFault expected = lyingContainer(false, std::nullopt, 7);
    expected.delayMs = 5;
    expected.returnCode = TWRC_CHECKSTATUS;
    EXPECT_EQ(config.sources.front().getFaults.at(ICAP_UNITS), expected);
}

TEST(SimConfigTest, WalkEndsAsConfigured) {
    const struct {
        const char* value;
        WalkEnd expected;
    } cases[] = {{"endless-success", WalkEnd::EndlessSuccess},
                 {"endless-failure", WalkEnd::EndlessFailure},
                 {"endoflist", WalkEnd::EndOfList}};
    for (const auto& row : cases) {
        // The walk line has no trailing newline, so a last line without one must still parse.
        const SimConfig config = parseConfig(std::string("[manager]\nwalk = ") + row.value, "");
        EXPECT_TRUE(config.errors.empty()) << row.value;
        EXPECT_EQ(config.manager.walkEnd, row.expected) << row.value;
    }
}

TEST(SimConfigTest, SourceSectionsKeepTheirOrderAndIdentity) {
    // The comment line is skipped. Version splits as major.minor followed by the rest as info, so
    // "2.13 Firmware 7.1" gives 2, 13 and "Firmware 7.1". The second section names only its
    // product, so its other fields keep their defaults, as its manufacturer shows.
    const SimConfig config = parseConfig(
        "# two scanners\n"
        "[source]\n"
        "ProductName = Model X100\n"
        "Manufacturer = Lorvane\n"
        "ProductFamily = Sheetfed\n"
        "Version = 2.13 Firmware 7.1\n"
        "[source]\n"
        "ProductName = Model Y\n",
        "/srv/sim");
    ASSERT_TRUE(config.errors.empty()) << config.errors.front();
    ASSERT_EQ(config.sources.size(), 2u);
    const SourceDescription& first = config.sources[0];
    EXPECT_EQ(first.productName, "Model X100");
    EXPECT_EQ(first.manufacturer, "Lorvane");
    EXPECT_EQ(first.productFamily, "Sheetfed");
    EXPECT_EQ(first.versionMajor, 2);
    EXPECT_EQ(first.versionMinor, 13);
    EXPECT_EQ(first.versionInfo, "Firmware 7.1");
    EXPECT_EQ(config.sources[1].productName, "Model Y");
    EXPECT_EQ(config.sources[1].manufacturer, "Lorvane");  // the default
}

// A relative paper path is joined to the folder, an absolute one is kept as written, and a section
// without a paper line leaves the path empty.
TEST(SimConfigTest, PaperPathsAreTakenFromTheConfigurationFolderUnlessAbsolute) {
    const SimConfig config = parseConfig(
        "[source]\npaper = tray/paper\n[source]\npaper = /tmp/demo/paper\n[source]\n", "/srv/sim");
    EXPECT_EQ(config.sources[0].paperFile, "/srv/sim/tray/paper");
    EXPECT_EQ(config.sources[1].paperFile, "/tmp/demo/paper");
    EXPECT_EQ(config.sources[2].paperFile, "");
}

TEST(SimConfigTest, ImageLayoutTakesFourFix32Numbers) {
    // The four numbers are Left, Top, Right and Bottom. 0.5 gives Whole 0 and Frac 32768, 8.25
    // gives 8 and 16384, and -2 gives -2 and 0.
    const SimConfig config = parseConfig("[source]\nimagelayout = 0.5 1 8.25 -2\n", "");
    ASSERT_TRUE(config.errors.empty()) << config.errors.front();
    const TW_FRAME& frame = config.sources.front().imageLayout.Frame;
    EXPECT_EQ(frame.Left.Whole, 0);
    EXPECT_EQ(frame.Left.Frac, 32768);
    EXPECT_EQ(frame.Top.Whole, 1);
    EXPECT_EQ(frame.Right.Whole, 8);
    EXPECT_EQ(frame.Right.Frac, 16384);
    EXPECT_EQ(frame.Bottom.Whole, -2);
    EXPECT_EQ(frame.Bottom.Frac, 0);
}

TEST(SimConfigTest, TheDefaultConfigurationIsOneScannerWithoutPaper) {
    // Needs no text. The single source has no paper file, and its feeder reads as a bool one-value
    // 0.
    const SimConfig config = defaultConfig();
    EXPECT_TRUE(config.errors.empty());
    ASSERT_EQ(config.sources.size(), 1u);
    const SourceDescription& scanner = config.sources.front();
    EXPECT_EQ(scanner.productName, "Quorvel Virtual Scanner");
    EXPECT_EQ(scanner.paperFile, "");
    EXPECT_EQ(scanner.capabilities.at(CAP_FEEDERLOADED), container(TWON_ONEVALUE, TWTY_BOOL, {0}));
}

class MalformedLineTest : public testing::TestWithParam<const char*> {};

// The line between two good ones is reported with its number and skipped; both good lines
// still count.
TEST_P(MalformedLineTest, IsSkippedAndReported) {
    const SimConfig config = parseConfig(std::string("[source]\nProductName = Kept\n") +
                                             GetParam() + "\ncap CAP_DUPLEX = onevalue uint16 1\n",
                                         "");
    ASSERT_EQ(config.errors.size(), 1u);
    EXPECT_TRUE(config.errors.front().starts_with("line 3: ")) << config.errors.front();
    ASSERT_EQ(config.sources.size(), 1u);
    EXPECT_EQ(config.sources.front().productName, "Kept");
    EXPECT_TRUE(config.sources.front().capabilities.contains(CAP_DUPLEX));
    // Only CAP_DUPLEX is present and there are no get faults, so no part of the bad line was kept.
    EXPECT_EQ(config.sources.front().capabilities.size(), 1u);
    EXPECT_TRUE(config.sources.front().getFaults.empty());
}

// Ranges broken: uint16 70000 and -1, int16 40000, int32 2147483648 one past its maximum, and
// fix32 40000.0 beyond the int16 whole part. current=3 points past three items. nocontainer and
// numitems are refused on set, and currentindex on a transport message. walk is refused inside a
// source section, and a ProductName this long is refused.
INSTANTIATE_TEST_SUITE_P(
    SimConfig, MalformedLineTest,
    testing::Values(
        "cap CAP_NOSUCH = onevalue bool 1", "cap 0x10000 = onevalue bool 1",
        "cap ICAP_UNITS = onevalue uint16 70000", "cap ICAP_UNITS = onevalue uint16 -1",
        "cap ICAP_UNITS = onevalue float 1", "cap ICAP_UNITS = onevalue uint16",
        "cap ICAP_UNITS = onevalue uint16 1 2",
        "cap ICAP_UNITS = enumeration uint16 current=3 : 0 1 2",
        "cap ICAP_UNITS = enumeration uint16 default=x : 0 1 2",
        "cap ICAP_UNITS = enumeration uint16 0 1 2",
        "cap ICAP_UNITS = enumeration uint16 colour=2 : 0 1 2",
        "cap ICAP_UNITS = array uint16 : 0 one", "cap ICAP_UNITS = range uint16 1 2 3",
        "cap ICAP_UNITS = bag uint16 1", "cap ICAP_UNITS =",
        "cap CAP_FEEDERLOADED = onevalue bool maybe", "cap CAP_XFERCOUNT = onevalue int16 40000",
        "cap ICAP_AUTODISCARDBLANKPAGES = onevalue int32 2147483648",
        "cap ICAP_GAMMA = onevalue fix32 40000.0", "cap ICAP_GAMMA = onevalue fix32 nan",
        "cap ICAP_GAMMA = onevalue fix32 2,2", "get ICAP_UNITS = explode", "get ICAP_UNITS = rc",
        "get ICAP_UNITS = rc TWRC_NOPE", "get ICAP_UNITS = delay soon", "get ICAP_UNITS = throw up",
        "get ICAP_UNITS = rc 1,", "get ICAP_UNITS = crash now", "get ICAP_UNITS = hang 5",
        "get ICAP_UNITS = fpunmask", "get ICAP_UNITS = fpunmask avx", "get ICAP_UNITS = once",
        "get ICAP_UNITS = once a b, crash", "get ICAP_UNITS = once a, once b, crash",
        "set ICAP_UNITS = nocontainer", "set ICAP_UNITS = numitems 3",
        "MSG_OPENDS = currentindex 1", "get DAT_IMAGELAYOUT = nocontainer",
        "take ICAP_UNITS = rc 1", "ProductName = A product name thirty-four bytes!!",
        "Version = two", "Version = 1", "imagelayout = 0 0 8.5", "paper =", "colour = blue",
        "walk = endless-success", "just words", "= 5"));

// The [scanner] header is reported as unknown and the line under it as outside any section.
// Parsing resumes at the next [source].
TEST(SimConfigTest, LinesUnderAnUnknownSectionAreSkipped) {
    const SimConfig config =
        parseConfig("[scanner]\nProductName = Lost\n[source]\nProductName = Found\n", "");
    ASSERT_EQ(config.errors.size(), 2u);
    EXPECT_TRUE(config.errors[0].starts_with("line 1: unknown section")) << config.errors[0];
    EXPECT_TRUE(config.errors[1].starts_with("line 2: outside")) << config.errors[1];
    ASSERT_EQ(config.sources.size(), 1u);
    EXPECT_EQ(config.sources.front().productName, "Found");
}

TEST(SimConfigTest, AnErrorQuotesTheLine) {
    // The quoted line loses its leading blanks but keeps its trailing comment, and the offending
    // word comes before the quote.
    const SimConfig config = parseConfig("[manager]\n  MSG_OPENDSM = rc soon   # late\n", "");
    ASSERT_EQ(config.errors.size(), 1u);
    EXPECT_EQ(config.errors.front(),
              "line 2: not a return code: soon: MSG_OPENDSM = rc soon   # late");
}

// The demo's scanner answers every capability the client reads, each one-value read with a
// one-value, and takes its paper file from beside the configuration.
TEST(SimRealisticConfigTest, AnswersEveryCapabilityTheClientUses) {
    // An unreadable file yields empty text, and the assertion below then stops the test.
    std::ifstream file(QUORVEL_REALISTIC_CONF);
    const std::string text(std::istreambuf_iterator<char>(file), {});
    ASSERT_FALSE(text.empty());
    // /srv/demo is passed as the folder so the paper path can be checked as joined to it.
    const SimConfig config = parseConfig(text, "/srv/demo");
    ASSERT_TRUE(config.errors.empty()) << config.errors.front();
    ASSERT_EQ(config.sources.size(), 1u);
    const SourceDescription& scanner = config.sources.front();
    EXPECT_EQ(scanner.paperFile, "/srv/demo/paper");

    const std::uint16_t oneValues[] = {ICAP_GAMMA,
                                       ICAP_PHYSICALHEIGHT,
                                       ICAP_PHYSICALWIDTH,
                                       CAP_FEEDERENABLED,
                                       CAP_AUTOFEED,
                                       ICAP_AUTOMATICDESKEW,
                                       ICAP_AUTOMATICBORDERDETECTION,
                                       ICAP_AUTOBRIGHT,
                                       ICAP_AUTOMATICROTATE,
                                       ICAP_AUTODISCARDBLANKPAGES,
                                       ICAP_FILTER,
                                       ICAP_HIGHLIGHT,
                                       ICAP_SHADOW,
                                       CAP_AUTOSCAN,
                                       CAP_DEVICEONLINE,
                                       CAP_XFERCOUNT,
                                       CAP_FEEDERLOADED,
                                       CAP_PAPERDETECTABLE,
                                       CAP_DUPLEXENABLED,
                                       CAP_DUPLEX,
                                       CAP_INDICATORS,
                                       ICAP_UNDEFINEDIMAGESIZE};
    for (const std::uint16_t cap : oneValues) {
        ASSERT_TRUE(scanner.capabilities.contains(cap)) << capabilityName(cap);
        EXPECT_EQ(scanner.capabilities.at(cap).conType, TWON_ONEVALUE) << capabilityName(cap);
    }
    // These only have to be present, whatever container they use.
    const std::uint16_t lists[] = {
        ICAP_XRESOLUTION,  ICAP_YRESOLUTION,    ICAP_XSCALING, ICAP_YSCALING,    ICAP_CONTRAST,
        ICAP_BRIGHTNESS,   ICAP_THRESHOLD,      ICAP_ROTATION, ICAP_PIXELTYPE,   ICAP_BITDEPTH,
        ICAP_ORIENTATION,  ICAP_SUPPORTEDSIZES, ICAP_UNITS,    ICAP_PIXELFLAVOR, ICAP_COMPRESSION,
        ICAP_PLANARCHUNKY, ICAP_XFERMECH};
    for (const std::uint16_t cap : lists) {
        EXPECT_TRUE(scanner.capabilities.contains(cap)) << capabilityName(cap);
    }
}

}  // namespace
}  // namespace simscanner
