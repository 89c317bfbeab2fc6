// The permissions an all-users install gives its programs, read from the security descriptor
// the step builds and sets: only Administrators and SYSTEM may write, Users may read and
// execute, nobody else is named, and nothing comes from the folder or passes on. Wine accepts
// the descriptor on a file but reads back permissions of its own making, so what is read here is
// the descriptor built, not the file's.

#include <gtest/gtest.h>

#include "platform/file_protection.h"
#include "temp_folder.h"

namespace platform {
namespace {

TEST(Win32FileProtection, OnlyAdministratorsAndSystemMayWriteAndNothingIsInherited) {
    const FileAccess access = protectedFileAccess();
    EXPECT_FALSE(access.inheritsFromFolder);
    EXPECT_EQ(access.owner, "Administrators");
    const struct {
        std::string trustee;
        bool mayWrite;
    } expected[] = {{"Administrators", true}, {"SYSTEM", true}, {"Users", false}};
    ASSERT_EQ(access.entries.size(), std::size(expected));
    for (std::size_t index = 0; index < access.entries.size(); ++index) {
        const AccessEntry& entry = access.entries[index];
        EXPECT_EQ(entry.trustee, expected[index].trustee);
        EXPECT_TRUE(entry.allows) << entry.trustee;
        EXPECT_EQ(entry.mayWrite, expected[index].mayWrite) << entry.trustee;
        EXPECT_TRUE(entry.mayReadAndExecute) << entry.trustee;
        EXPECT_FALSE(entry.inherited) << entry.trustee;
        EXPECT_FALSE(entry.passedOn) << entry.trustee;
    }
}

TEST(Win32FileProtection, SetOnAFileAndSaidForAMissingOne) {
    testing_support::TempFolder folder;
    folder.write("Quorvel.exe", "x");
    EXPECT_EQ(protectFile((folder.path() / "Quorvel.exe").string()), "");
    EXPECT_EQ(folder.read("Quorvel.exe"), "x");
    const std::string missing = (folder.path() / "absent.exe").string();
    EXPECT_EQ(protectFile(missing), "cannot protect " + missing + ": there is no such file");
}

}  // namespace
}  // namespace platform
