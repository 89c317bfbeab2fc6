/*
 * Checks how Settings reads tesk.ini text and files. value finds the first line whose name
 * matches, with letter case ignored, and returns its value bytes untouched; lines splits the text
 * the same way the lookups do. languageFromSetting turns the langue value into a Language. load
 * reads at most kSettingsReadLimit bytes, reports a longer file once on standard error, and throws
 * platform::Failure when it cannot open the file, keeping the old text. settingsFilePresent
 * accepts only a regular file.
 */
#include "watcher/settings.h"
#include "watcher/step_log.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fstream>

#include "case_name.h"
#include "platform/failure.h"
#include "temp_folder.h"

namespace watcher {
namespace {

using testing_support::TempFolder;

// what is the case's printed name and the failure message; file is the whole settings text, which
// may contain NUL bytes.
struct LookupCase {
    const char* what;
    std::string file;
    const char* key;
    std::string expected;
};

// Shown by GoogleTest and CTest in place of the case's bytes.
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.what;
}

class SettingsLookup : public ::testing::TestWithParam<LookupCase> {};

// setText replaces the text and value reads it; an absent key gives an empty string, as the
// "absent key" row shows.
TEST_P(SettingsLookup, FindsTheFirstMatchingNameByteForByte) {
    Settings settings;
    settings.setText(GetParam().file);
    EXPECT_EQ(settings.value(GetParam().key), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Format, SettingsLookup,
    ::testing::Values(
        LookupCase{"plain", "ScanSource=Model X\r\n", "ScanSource", "Model X"},
        LookupCase{"name letter case aside", "scansource=X\r\n", "ScanSource", "X"},
        LookupCase{"blank before = belongs to the name", "ScanSource = X\r\n", "ScanSource", ""},
        LookupCase{"blank after = belongs to the value", "ScanSource= X \r\n", "ScanSource", " X "},
        LookupCase{"first of two wins", "ScanSource=A\r\nScanSource=B\r\n", "ScanSource", "A"},
        LookupCase{"further = belong to the value", "ScanSource=A=B", "ScanSource", "A=B"},
        LookupCase{"UTF-8 mark hides the first line", "\xEF\xBB\xBFScanSource=A\r\n", "ScanSource",
                   ""},
        LookupCase{"UTF-8 mark, key on a later line", "\xEF\xBB\xBF[x]\r\nScanSource=A\r\n",
                   "ScanSource", "A"},
        LookupCase{"lone LF", "a=1\nScanSource=B\nc=3", "ScanSource", "B"},
        LookupCase{"lone CR", "a=1\rScanSource=B\rc=3", "ScanSource", "B"},
        LookupCase{"CR LF keeps no CR in the value", "ScanSource=B\r\n", "ScanSource", "B"},
        LookupCase{"NUL ends the text", std::string("a=1\r\nx\0ScanSource=B\r\n", 22), "ScanSource",
                   ""},
        LookupCase{"NUL cuts a value", std::string("ScanSource=AB\0CD", 16), "ScanSource", "AB"},
        LookupCase{"sections do not scope", "[other]\r\nScanSource=S\r\n", "ScanSource", "S"},
        LookupCase{"a line without = never matches", "ScanSource\r\nScanSource=2", "ScanSource",
                   "2"},
        LookupCase{"absent key", "langue=ANG\r\n", "ScanSource", ""},
        LookupCase{"empty name defined by a leading =", "=v\r\n", "", "v"},
        LookupCase{"value bytes untouched", "ScanSource=Sc\xE9n\tX\r\n", "ScanSource",
                   "Sc\xE9n\tX"}),
    testing_support::PrintedCaseName());

// CR LF, a lone CR and a lone LF each end a line. A final terminator adds no empty line, so
// "\r\r\n" gives two lines: one ended by CR and one by CR LF.
TEST(SettingsLines, SplitLikeTheFileAndKeepEmptyLines) {
    Settings settings;
    settings.setText("a\r\n\r\nb\rc\nd");
    EXPECT_EQ(settings.lines(), (TextLines{"a", "", "b", "c", "d"}));
    settings.setText("a\r\n");
    EXPECT_EQ(settings.lines(), (TextLines{"a"}));
    settings.setText("\n\n");
    EXPECT_EQ(settings.lines(), (TextLines{"", ""}));
    settings.setText("\r\r\n");
    EXPECT_EQ(settings.lines(), (TextLines{"", ""}));
}

// Only the exact bytes "ANG" give English; any other value, a blank, lower case or an absent
// langue gives French.
TEST(SettingsLanguage, OnlyAngInCapitalsSelectsEnglish) {
    struct Case {
        std::string file;
        Language expected;
    } cases[] = {
        {"langue=ANG", Language::English},  {"LANGUE=ANG", Language::English},
        {"langue=ang", Language::French},   {"langue=ANG ", Language::French},
        {"langue= ANG", Language::French},  {"langue=FRA", Language::French},
        {"ScanSource=x", Language::French},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.setText(c.file);
        EXPECT_EQ(languageFromSetting(settings.value("langue")), c.expected) << c.file;
    }
}

TEST(SettingsFile, LoadsRealFileWhole) {
    TempFolder folder;
    // Many reads' worth, up to the bound: the last line ends on its last byte.
    const std::string tail = "\r\nScanSource=Tail\r\n";
    // The file is exactly kSettingsReadLimit bytes: filler bytes, then the key line ending on the
    // very last byte. This shows that a file at the bound is read whole across many reads.
    std::string binary(kSettingsReadLimit - tail.size(), '\x01');
    binary += tail;
    folder.write("tesk.ini", binary);
    Settings settings;
    settings.load(folder.withSeparator() + "tesk.ini");
    EXPECT_EQ(settings.value("ScanSource"), "Tail");
    EXPECT_TRUE(settingsFilePresent(folder.withSeparator()));
}

TEST(SettingsFile, MissingFileRaisesTheFrenchMessageAndKeepsTheLines) {
    TempFolder folder;
    Settings settings;
    settings.setText("ScanSource=Kept");
    const std::string path = folder.withSeparator() + "tesk.ini";
    // Load is given a path to a file that was never written.
    try {
        settings.load(path);
        FAIL() << "no failure raised";
    } catch (const platform::Failure& failure) {
        const std::string expected = "Impossible d'ouvrir le fichier \"" + path + "\". ";
        EXPECT_EQ(std::string(failure.what()).substr(0, expected.size()), expected);
        // The message ends with the system's reason, which carries no closing period.
        EXPECT_NE(std::string(failure.what()).back(), '.');
    }
    // The failed load keeps the text set before it.
    EXPECT_EQ(settings.value("ScanSource"), "Kept");
    EXPECT_FALSE(settingsFilePresent(folder.withSeparator()));
}

// Memory the heap holds, where the C library tells it (not under the sanitizers' allocator).
std::size_t heapInUse() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // Bytes handed out by malloc. Where this returns 0, the heap check below always passes.
    return mallinfo2().uordblks;
#else
    return 0;
#endif
}

TEST(SettingsFile, AFileBeyondTheBoundIsReadUpToItAndTheRestIgnoredWithOneLine) {
    TempFolder folder;
    {
        std::ofstream file(folder.path() / "tesk.ini", std::ios::binary);
        // The file is four times the bound: langue lies within the bound and ScanSource lies past
        // it.
        file << "langue=ANG\r\n"
             << std::string(4 * kSettingsReadLimit, '\n') << "ScanSource=Beyond\r\n";
    }
    const std::string path = folder.withSeparator() + "tesk.ini";
    const std::size_t heapBefore = heapInUse();
    Settings settings;
    ::testing::internal::CaptureStderr();
    settings.load(path);
    const std::string reported = ::testing::internal::GetCapturedStderr();
    // The text once, not a string per line.
    EXPECT_LE(heapInUse(), heapBefore + kSettingsReadLimit + 64 * 1024);
    // textSize equals the bound: exactly kSettingsReadLimit bytes kept.
    EXPECT_EQ(settings.textSize(), kSettingsReadLimit);
    EXPECT_EQ(settings.value("langue"), "ANG");
    EXPECT_EQ(settings.value("ScanSource"), "") << "the line lies beyond the bound";
#if !defined(_WIN32)
    // The notice is only checked outside Windows.
    EXPECT_EQ(reported, "quorvel: the settings file \"" + path +
                            "\" is longer than 1048576 bytes: only its first 1048576 bytes "
                            "were read, the rest is ignored\n");
#endif
}

TEST(SettingsFile, AFileUpToTheBoundIsReadWholeWithoutALine) {
    TempFolder folder;
    const std::string head = "ScanSource=Within\r\n";
    // Exactly kSettingsReadLimit bytes, with the key on the first line; a file at the bound is not
    // reported.
    folder.write("tesk.ini", head + std::string(kSettingsReadLimit - head.size(), '\n'));
    Settings settings;
    ::testing::internal::CaptureStderr();
    settings.load(folder.withSeparator() + "tesk.ini");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(settings.value("ScanSource"), "Within");
    EXPECT_EQ(settings.textSize(), kSettingsReadLimit);
}

TEST(SettingsFile, AFolderNamedLikeTheFileIsNotPresent) {
    TempFolder folder;
    // A directory carrying the settings file's name does not count as the file.
    std::filesystem::create_directory(folder.path() / "tesk.ini");
    EXPECT_FALSE(settingsFilePresent(folder.withSeparator()));
}

}  // namespace
}  // namespace watcher
