// `quorvel-keeper --protect-programs FOLDER`: its command line, and the step on real files in a
// temporary folder: the installed programs, the uninstaller and the README are each protected,
// and a missing one is said and makes the step fail, the others protected all the same. On
// POSIX the step says it is for Windows. What the protection is: tests/platform.

#include "keeper/protect_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "keeper/command_line.h"
#include "temp_folder.h"

namespace keeper {
namespace {

using Kind = KeeperCommand::Kind;
using testing_support::TempFolder;

TEST(ProtectProgramsCommandLine, TakesExactlyOneFolder) {
    const struct {
        std::vector<std::string> arguments;
        Kind kind;
        std::string folder;
    } cases[] = {
        {{"--protect-programs", "C:\\Tesk"}, Kind::ProtectPrograms, "C:\\Tesk"},
        {{"--protect-programs"}, Kind::Invalid, ""},
        {{"--protect-programs", ""}, Kind::Invalid, ""},
        {{"--protect-programs", "C:\\Tesk", "x"}, Kind::Invalid, ""},
        {{"x", "--protect-programs", "C:\\Tesk"}, Kind::Keep, ""},
    };
    for (const auto& c : cases) {
        const KeeperCommand command = parseCommandLine(c.arguments);
        const std::string line = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(command.kind, c.kind) << line;
        EXPECT_EQ(command.protectedFolder, c.folder) << line;
        if (c.kind == Kind::Invalid) {
            EXPECT_EQ(command.error, "--protect-programs takes one argument, the folder") << line;
        }
    }
}

std::string pathIn(const TempFolder& folder, const std::string& name) {
    return folder.path().string() + "\\" + name;
}

TEST(ProtectProgramsStep, EachProgramTheUninstallerAndTheReadmeAndNothingElse) {
    TempFolder folder;
    for (const char* name : kProtectedFiles) {
        folder.write(name, "x");
    }
    folder.write("tesk.ini", "ScanSource=X");
    std::ostringstream out;
    std::ostringstream errors;
    const int status = protectPrograms(folder.path().string(), out, errors);
#ifdef _WIN32
    EXPECT_EQ(status, 0) << errors.str();
    std::string expected;
    for (const char* name : kProtectedFiles) {
        expected += "protected " + pathIn(folder, name) + "\n";
    }
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(errors.str(), "");
#else
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(errors.str().find("protecting " + pathIn(folder, "Quorvel-keeper.exe") +
                                " is supported on Windows only\n"),
              std::string::npos)
        << errors.str();
#endif
    EXPECT_EQ(folder.read("tesk.ini"), "ScanSource=X");
}

#ifdef _WIN32
TEST(ProtectProgramsStep, AMissingFileIsSaidAndFailsTheStepTheOthersProtected) {
    TempFolder folder;
    for (const char* name : kProtectedFiles) {
        folder.write(name, "x");
    }
    std::filesystem::remove(folder.path() / "README.txt");
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(protectPrograms(folder.path().string(), out, errors), 1);
    EXPECT_EQ(errors.str(),
              "cannot protect " + pathIn(folder, "README.txt") + ": there is no such file\n");
    EXPECT_NE(out.str().find("protected " + pathIn(folder, "uninstall.exe") + "\n"),
              std::string::npos);
}
#endif

}  // namespace
}  // namespace keeper
