// The real keeper installed apart from the program folder, as a package puts it in /usr/bin: it
// acts on the folder it is given, and refuses to write into a folder that is none.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "child_process.h"
#include "temp_folder.h"
#include "tools/simscanner/sim_harness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::eventually;
using testing_support::TempFolder;

// How the installed keeper ended: its exit code, or -1 if it did not exit normally, and what it
// wrote to each stream.
struct Ended {
    int status = -1;
    std::string out;
    std::string err;
};

class KeeperFolder : public ::testing::Test {
  protected:
    // The keeper goes to bin, and the watcher and tesk.ini go to program. bin therefore holds
    // neither tesk.ini nor Tesk.exe.
    void SetUp() override {
        std::filesystem::create_directory(bin());
        std::filesystem::create_directory(program());
        std::filesystem::copy_file(QUORVEL_KEEPER_EXECUTABLE, bin() / "quorvel-keeper");
        std::filesystem::copy_file(QUORVEL_EXECUTABLE, program() / "quorvel");
        folder_.write("program/tesk.ini", "ScanSource=Model X100\r\nlangue=ANG\r\n");
    }

    std::filesystem::path bin() const { return folder_.path() / "bin"; }
    std::filesystem::path program() const { return folder_.path() / "program"; }
    std::string programFolder() const { return program().string() + "/"; }

    // The installed keeper, run from the temporary folder, to its end.
    Ended run(const std::string& arguments) const {
        // The shell runs from the temporary folder, so the relative "out", "err" and "program"
        // resolve there. The arguments are spliced in unquoted, so "--folder program --stop"
        // splits into three words.
        const std::string command = "cd '" + folder_.path().string() + "' && '" +
                                    (bin() / "quorvel-keeper").string() + "' " + arguments +
                                    " >out 2>err";
        const int status = std::system(command.c_str());
        // A keeper ended by a signal is reported as -1.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder_.read("out"),
                folder_.read("err")};
    }

    TempFolder folder_;
    simscanner::SimulatedScanner scanner_{
        simscanner::sourceSection("Model X100", "cap CAP_FEEDERLOADED = onevalue bool 0\n")};
};

TEST_F(KeeperFolder, ItsOwnFolderWithoutSettingsOrScanningProgramIsRefusedUntouched) {
    const Ended ended = run("x");
    // 4 is the exit code for a folder that is no program folder. The folder named in the message
    // is bin with a trailing slash.
    EXPECT_EQ(ended.status, 4);
    EXPECT_EQ(ended.err, "quorvel-keeper: " + bin().string() +
                             "/ holds neither tesk.ini nor Tesk.exe, so it is no program folder: "
                             "give the folder of Tesk.exe with --folder=FOLDER, or put "
                             "quorvel-keeper there\n");
    // bin still holds just the keeper copy: no log or other file was written there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bin()), {}), 1);
}

TEST_F(KeeperFolder, KeepsStopsAndNamesTheFolderItIsGiven) {
    ChildProcess keeper((bin() / "quorvel-keeper").string(), {"--folder=" + programFolder(), "x"},
                        folder_.path().string(), (folder_.path() / "keeper-err").string());
    // A step log whose name starts with "tesk_1" in the program folder shows that the watcher ran
    // there.
    ASSERT_TRUE(eventually(
        [&] {
            for (const auto& entry : std::filesystem::directory_iterator(program())) {
                if (entry.path().filename().string().rfind("tesk_1", 0) == 0) {
                    return true;
                }
            }
            return false;
        },
        10s));
    // The keeper's log goes to the folder it was given, not to the folder of its executable.
    EXPECT_TRUE(std::filesystem::exists(program() / "quorvel-keeper.log"));
    EXPECT_FALSE(std::filesystem::exists(bin() / "quorvel-keeper.log"));

    // A relative folder names the same one.
    const Ended stopped = run("--folder program --stop");
    EXPECT_EQ(stopped.status, 0) << stopped.err;
    // The stop reports the keeper's process id, so the message is matched with a pattern rather
    // than compared outright.
    EXPECT_TRUE(std::regex_match(
        stopped.out, std::regex("quorvel-keeper: stopped the keeper of " + programFolder() +
                                " \\(process [0-9]+\\) and its watcher\n")))
        << stopped.out;
    ASSERT_TRUE(keeper.waitForExit(1s));

    // A second stop finds no keeper. It still exits with 0 and says so on standard output.
    const Ended none = run("--folder=" + programFolder() + " --stop");
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "quorvel-keeper: no keeper runs for " + programFolder() + "\n");
}

TEST_F(KeeperFolder, AFolderOptionWithoutAFolderIsACommandLineMistake) {
    // An option with no folder, a bare "--folder=", or an empty folder followed by another option
    // each give exit code 2 and the same error.
    for (const char* arguments : {"--folder", "--folder=", "--folder= --stop"}) {
        const Ended ended = run(arguments);
        EXPECT_EQ(ended.status, 2) << arguments;
        EXPECT_EQ(ended.err, "quorvel-keeper: --folder takes a folder: --folder=FOLDER\n")
            << arguments;
    }
}

}  // namespace
