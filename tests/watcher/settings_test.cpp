#include "watcher/settings.h"
#include "watcher/step_log.h"

#include <gtest/gtest.h>

#include "case_name.h"
#include "platform/failure.h"
#include "temp_folder.h"

namespace watcher {
namespace {

using testing_support::TempFolder;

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
    std::string binary(1 << 20, '\x01');
    binary += "\r\nScanSource=Tail\r\n";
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
    try {
        settings.load(path);
        FAIL() << "no failure raised";
    } catch (const platform::Failure& failure) {
        const std::string expected = "Impossible d'ouvrir le fichier \"" + path + "\". ";
        EXPECT_EQ(std::string(failure.what()).substr(0, expected.size()), expected);
        EXPECT_NE(std::string(failure.what()).back(), '.');
    }
    EXPECT_EQ(settings.value("ScanSource"), "Kept");
    EXPECT_FALSE(settingsFilePresent(folder.withSeparator()));
}

TEST(SettingsFile, AFolderNamedLikeTheFileIsNotPresent) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "tesk.ini");
    EXPECT_FALSE(settingsFilePresent(folder.withSeparator()));
}

}  // namespace
}  // namespace watcher
