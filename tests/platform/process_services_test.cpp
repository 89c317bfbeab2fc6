// The program folder, local time and locale comparison, on every backend.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>

#include "case_name.h"
#include "platform/local_time.h"
#include "platform/program_folder.h"
#include "platform/text_compare.h"

namespace platform {
namespace {

// Accepts either separator, then appends the executable's own file name directly to the folder and
// requires that the result exists.
TEST(ProgramFolder, IsTheFolderOfThisExecutableWithItsSeparator) {
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.back() == '/' || folder.back() == '\\') << folder;
    EXPECT_TRUE(std::filesystem::exists(folder + QUORVEL_THIS_EXECUTABLE)) << folder;
}

// One case of the comparison table: a name for the test output, two texts, and whether they must
// compare equal.
struct Comparison {
    const char* name;
    const char* a;
    const char* b;
    bool equal;
};

void PrintTo(const Comparison& comparison, std::ostream* out) {
    *out << comparison.name;
}

class EqualIgnoringCase : public ::testing::TestWithParam<Comparison> {};

// Each pair is tried in both orders, so a comparison that depended on which text came first would
// fail one of them.
TEST_P(EqualIgnoringCase, ComparesWholeTextsLetterCaseAside) {
    EXPECT_EQ(equalIgnoringCase(GetParam().a, GetParam().b), GetParam().equal);
    EXPECT_EQ(equalIgnoringCase(GetParam().b, GetParam().a), GetParam().equal);
}

// "[" against "{" and "@" against "`" differ by the same bit that separates ASCII capitals from
// small letters, yet they are not letters and must stay unequal.
INSTANTIATE_TEST_SUITE_P(
    Texts, EqualIgnoringCase,
    ::testing::Values(Comparison{"capitals", "ScanSource", "SCANSOURCE", true},
                      Comparison{"mixed case", "langue", "LanGue", true},
                      Comparison{"both empty", "", "", true},
                      Comparison{"small letters", "Tesk", "tesk", true},
                      Comparison{"a blank more", "ScanSource", "ScanSource ", false},
                      Comparison{"a letter less", "ScanSource", "ScanSourc", false},
                      Comparison{"a digit more", "Tesk", "Tesk2", false},
                      Comparison{"another last letter", "langue", "langua", false},
                      Comparison{"empty and a blank", "", " ", false},
                      Comparison{"brackets are no letters", "[", "{", false},
                      Comparison{"an at sign is no letter", "@", "`", false}),
    testing_support::PrintedCaseName());

// The local time, field by field, so that readings can be ordered.
using Reading = std::tuple<int, int, int, int, int, int>;

// Reads the C runtime's local time and converts year and month to calendar values (tm_year counts
// from 1900, tm_mon from 0) to match LocalTime's fields.
Reading fromC() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    return Reading{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                   local->tm_hour,        local->tm_min,     local->tm_sec};
}

// Tuples compare field by field, year first, so the three readings order as instants; bracketing
// the call tolerates a second passing between the reads.
TEST(LocalTime, LiesBetweenTwoReadingsOfTheRuntimesLocalClock) {
    const Reading before = fromC();
    const LocalTime now = localTime();
    const Reading after = fromC();
    const Reading reading{now.year, now.month, now.day, now.hour, now.minute, now.second};
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, after);
}

}  // namespace
}  // namespace platform
