// The simulated manager loading data source libraries from a folder, as the Linux manager does.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "loaded_manager.h"
#include "temp_folder.h"
#include "tools/simscanner/sim_harness.h"

namespace {

namespace fs = std::filesystem;
using simscanner::testing_manager::identityNamed;
using simscanner::testing_manager::LoadedManager;
using namespace twain;

// Builds a tree under a temporary folder: copies of one data source library at three depths, plus
// a link to a file, a link to a folder, a library not named *.ds, a copy named refuses.ds and a
// .ds file that is not a library, all of which the listing test expects to be left out.
class DataSourceFolder : public ::testing::Test {
  protected:
    DataSourceFolder() {
        const fs::path root = folder_.path();
        fs::create_directories(root / "a");
        fs::create_directories(root / "b" / "deeper");
        fs::create_directories(root / "c");
        fs::copy_file(QUORVEL_NAMED_DS, root / "a" / "one.ds");
        fs::copy_file(QUORVEL_NAMED_DS, root / "b" / "deeper" / "two.ds");
        fs::copy_file(QUORVEL_NAMED_DS, root / "top.ds");                   // in the folder itself
        fs::create_symlink(root / "a" / "one.ds", root / "a" / "link.ds");  // a link
        fs::create_directory_symlink(root / "a", root / "c" / "linked");    // a linked folder
        fs::copy_file(QUORVEL_NAMED_DS, root / "c" / "one.so");             // not *.ds
        fs::copy_file(QUORVEL_NAMED_DS, root / "c" / "refuses.ds");         // no identity
        folder_.write("c/garbage.ds", "not a library");
    }
    // Asks for the first identity, then the next, until a call does not succeed, reusing one
    // identity record throughout.
    std::vector<std::string> listed() {
        std::vector<std::string> names;
        TW_IDENTITY identity{};
        for (std::uint16_t msg = MSG_GETFIRST;
             manager_.manager(DAT_IDENTITY, msg, &identity) == TWRC_SUCCESS; msg = MSG_GETNEXT) {
            names.push_back(identity.ProductName);
        }
        return names;
    }

    // The folder is declared first because the scanner's configuration is built from its path: it
    // points the manager's datasources at the folder and adds a source section named Virtual.
    testing_support::TempFolder folder_;
    simscanner::SimulatedScanner scanner_{"[manager]\ndatasources = " + folder_.path().string() +
                                          "\n" + simscanner::sourceSection("Virtual")};
    LoadedManager manager_;
};

// As Quorvel's manager and the standard's find them: at any depth, the folder's own files
// included.
TEST_F(DataSourceFolder, ListsOneSourcePerRegularDsFileBelowTheFolderAfterTheVirtualOnes) {
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Virtual", "one", "two", "top"}));
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

TEST_F(DataSourceFolder, RoutesOpenAndCloseToTheLibraryAndUnloadsItWithTheManager) {
    const std::string path = (folder_.path() / "b" / "deeper" / "two.ds").string();
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    TW_IDENTITY source = identityNamed("two");
    ASSERT_EQ(manager_.openSource(source), TWRC_SUCCESS);
    EXPECT_EQ(source.Id, 3u);
    EXPECT_STREQ(source.ProductName, "two");
    EXPECT_EQ(manager_.closeManager(), TWRC_FAILURE);  // a source is still open
    EXPECT_EQ(manager_.closeSource(source), TWRC_SUCCESS);
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
    // With RTLD_NOLOAD, dlopen returns null when the library is not already loaded, so this shows
    // that closing the manager unloaded it.
    EXPECT_EQ(::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

}  // namespace
