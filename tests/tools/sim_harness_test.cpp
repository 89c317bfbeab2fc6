// The harness other tests stand on: its folder, the environment it points at the simulated
// scanner and gives back, and the paper file.

#include "tools/simscanner/sim_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/dynamic_library.h"

namespace simscanner {
namespace {

namespace fs = std::filesystem;

// Returns the variable's value, or the text "<unset>" when getenv finds none, so a missing
// variable compares with EXPECT_EQ like any other string.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "<unset>";
}

// The manager variable is given a value beforehand and the configuration variable is cleared, so
// the checks after the scope show both kinds of restore: an earlier value comes back, and a
// variable that did not exist is removed again.
TEST(SimulatedScannerTest, PointsTheEnvironmentAtItsFolderAndGivesItBack) {
    ::setenv("QUORVEL_TWAIN_DSM", "/before/libtwaindsm.so", 1);
    ::unsetenv("QUORVEL_SIM_CONFIG");
    // Declared outside the block so the path outlives the scanner and can be checked after its
    // destructor has run.
    std::string folder;
    {
        SimulatedScanner scanner(sourceSection("Model X100"));
        folder = scanner.folder();
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_EQ(variable("QUORVEL_TWAIN_DSM"), SimulatedScanner::libraryPath());
        // The platform's own lookup must agree with the raw variable, so the redirection reaches
        // the code that picks the manager library.
        EXPECT_EQ(platform::twainManagerPath(), SimulatedScanner::libraryPath());
        EXPECT_EQ(variable("QUORVEL_SIM_CONFIG"), scanner.configFile());
        EXPECT_EQ(variable("QUORVEL_SIM_TRACE"), scanner.traceFile());
        // The configuration file sits inside the scanner's folder, which is why removing the
        // folder removes it too.
        EXPECT_EQ(fs::path(scanner.configFile()).parent_path(), fs::path(folder));
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(variable("QUORVEL_TWAIN_DSM"), "/before/libtwaindsm.so");
    EXPECT_EQ(variable("QUORVEL_SIM_CONFIG"), "<unset>");
    ::unsetenv("QUORVEL_TWAIN_DSM");
}

TEST(SimulatedScannerTest, TheLibraryPathNamesTheBuiltManager) {
    const std::string path = SimulatedScanner::libraryPath();
    // An absolute path to an existing regular file works whatever the test's current directory is.
    EXPECT_TRUE(fs::path(path).is_absolute());
    EXPECT_EQ(fs::path(path).filename(), "libquorvel-simdsm.so");
    EXPECT_TRUE(platform::isRegularFile(path));
}

TEST(SimulatedScannerTest, WritesTheConfigurationItIsGiven) {
    // The constructor's text is replaced, not appended to: only the text given to writeConfig is
    // read back.
    SimulatedScanner scanner("[source]\n");
    scanner.writeConfig("[manager]\n");
    std::ifstream file(scanner.configFile());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "[manager]\n");
}

TEST(SimulatedScannerTest, SetPaperCreatesAndRemovesEveryPaperFileNamed) {
    SimulatedScanner scanner(sourceSection("Model X100", "paper = paper") +
                             sourceSection("Model Y200", "paper = tray2"));
    // The second section names its paper file tray2, and it is expected directly in the scanner's
    // folder, so paper names are taken relative to that folder.
    const fs::path second = fs::path(scanner.folder()) / "tray2";
    scanner.setPaper(true);
    EXPECT_TRUE(fs::exists(scanner.paperFile()));
    EXPECT_TRUE(fs::exists(second));
    scanner.setPaper(false);
    EXPECT_FALSE(fs::exists(scanner.paperFile()));
    EXPECT_FALSE(fs::exists(second));
}

TEST(SimulatedScannerTest, SetPaperFollowsTheLatestConfiguration) {
    SimulatedScanner scanner(sourceSection("Model X100"));
    // With no paper entry in the configuration, setPaper throws; once writeConfig adds one, the
    // same call succeeds, so the configuration is read again at each call rather than kept from
    // the constructor.
    EXPECT_THROW(scanner.setPaper(true), std::logic_error);
    scanner.writeConfig(sourceSection("Model X100", "paper = paper"));
    scanner.setPaper(true);
    EXPECT_TRUE(fs::exists(scanner.paperFile()));
}

TEST(SimulatedScannerTest, SourceSectionEndsWithALineFeed) {
    // Every line, the last included, ends in a line feed, so sections can be joined with +
    // directly.
    EXPECT_EQ(sourceSection("Model X100"), "[source]\nProductName = Model X100\n");
    EXPECT_EQ(sourceSection("Model X100", "paper = paper"),
              "[source]\nProductName = Model X100\npaper = paper\n");
}

}  // namespace
}  // namespace simscanner
