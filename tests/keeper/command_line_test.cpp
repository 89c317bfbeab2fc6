// The keeper's command line: its options alone (--status with --json), everything else for the
// watcher.

#include "keeper/command_line.h"

#include <gtest/gtest.h>

namespace keeper {
namespace {

using Kind = KeeperCommand::Kind;

// Each row gives the arguments, then the kind, watcher arguments and error text expected. Only a
// first argument can be a keeper option: {"x", "--stop"} and {"--json", "--status"} stay Keep and
// pass every argument to the watcher. An option that ends with "--stop" or "--version" and then
// meets another argument becomes Invalid, with an error that names that option.
TEST(KeeperCommandLine, OptionsAloneAndArgumentsForTheWatcher) {
    const struct {
        std::vector<std::string> arguments;
        Kind kind;
        std::vector<std::string> watcherArguments;
        std::string error;
    } cases[] = {
        {{}, Kind::Keep, {}, ""},
        {{"x"}, Kind::Keep, {"x"}, ""},
        {{"x", "--stop"}, Kind::Keep, {"x", "--stop"}, ""},
        {{"-x"}, Kind::Keep, {"-x"}, ""},
        {{"--stop"}, Kind::Stop, {}, ""},
        {{"--version"}, Kind::Version, {}, ""},
        {{"--help"}, Kind::Help, {}, ""},
        {{"--stop", "x"}, Kind::Invalid, {}, "--stop takes no other argument"},
        {{"--version", "--stop"}, Kind::Invalid, {}, "--version takes no other argument"},
        {{"--status"}, Kind::Status, {}, ""},
        {{"--status", "--json"}, Kind::Status, {}, ""},
        {{"--status", "x"}, Kind::Invalid, {}, "--status takes no other argument than --json"},
        {{"--status", "--json", "x"},
         Kind::Invalid,
         {},
         "--status takes no other argument than --json"},
        {{"--json", "--status"}, Kind::Keep, {"--json", "--status"}, ""},
    };
    // The printed argument list labels each failure, so a failing row can be found in the table.
    for (const auto& c : cases) {
        const KeeperCommand command = parseCommandLine(c.arguments);
        const std::string line = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(command.kind, c.kind) << line;
        EXPECT_EQ(command.watcherArguments, c.watcherArguments) << line;
        EXPECT_EQ(command.error, c.error) << line;
    }
    // The json flag is set only when "--json" follows "--status". A lone "--status" leaves it
    // false.
    EXPECT_TRUE(parseCommandLine({"--status", "--json"}).json);
    EXPECT_FALSE(parseCommandLine({"--status"}).json);
}

// A leading --folder names the program folder of any command; later, it is the watcher's.
TEST(KeeperCommandLine, ALeadingFolderOptionNamesTheProgramFolder) {
    // A folder given as "--folder=F" or "--folder F" is taken only in first place, and parsing
    // then goes on with the arguments that follow. In any later place it is passed on as a watcher
    // argument. "--folders" does not match the option. A missing or empty folder gives Invalid.
    const struct {
        std::vector<std::string> arguments;
        Kind kind;
        std::string folder;
        std::vector<std::string> watcherArguments;
    } cases[] = {
        {{"--folder=/srv/tesk", "x"}, Kind::Keep, "/srv/tesk", {"x"}},
        {{"--folder", "/srv/tesk", "--stop"}, Kind::Stop, "/srv/tesk", {}},
        {{"--folder=/srv/tesk", "--status", "--json"}, Kind::Status, "/srv/tesk", {}},
        {{"x", "--folder=/srv/tesk"}, Kind::Keep, "", {"x", "--folder=/srv/tesk"}},
        {{"--folders"}, Kind::Keep, "", {"--folders"}},
        {{"--folder"}, Kind::Invalid, "", {}},
        {{"--folder="}, Kind::Invalid, "", {}},
    };
    // Each failure is labelled with its printed arguments, as in the test above.
    for (const auto& c : cases) {
        const KeeperCommand command = parseCommandLine(c.arguments);
        const std::string line = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(command.kind, c.kind) << line;
        EXPECT_EQ(command.folder, c.folder) << line;
        EXPECT_EQ(command.watcherArguments, c.watcherArguments) << line;
    }
}

}  // namespace
}  // namespace keeper
