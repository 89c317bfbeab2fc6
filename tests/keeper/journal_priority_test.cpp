// The journal's priority prefixes on the lines the real watcher and the real keeper write on
// standard error: "<N>" first where JOURNAL_STREAM names standard error's own device and inode,
// as systemd sets it for a unit; byte for byte as before elsewhere: no variable, or a variable
// naming another stream (a child whose standard error went to a pipe or a file inherits it).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "case_name.h"
#include "child_process.h"
#include "scoped_variable.h"
#include "temp_folder.h"
#include "tools/simscanner/sim_harness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::eventually;
using testing_support::ScopedVariable;
using testing_support::TempFolder;

enum class Stream { Journal, AnotherStream, NoVariable };

struct Line {
    const char* name;
    const char* program;  // "quorvel" or "quorvel-keeper"
    std::vector<std::string> arguments;
    const char* tickLimit;  // QUORVEL_TICK_LIMIT_S, or null
    bool settingsFolder;    // tesk.ini is a folder
    const char* priority;   // "<3>"...
    const char* text;       // the line without its prefix; FOLDER stands for the program folder
};

void PrintTo(const Line& line, std::ostream* out) {
    *out << line.name;
}

std::string deviceAndInode(const std::filesystem::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

class JournalPriority : public ::testing::TestWithParam<Line> {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(QUORVEL_KEEPER_EXECUTABLE, folder_.path() / "quorvel-keeper");
        std::filesystem::copy_file(QUORVEL_EXECUTABLE, folder_.path() / "quorvel");
        if (GetParam().settingsFolder) {
            std::filesystem::create_directory(folder_.path() / "tesk.ini");
        } else {
            folder_.write("tesk.ini", "ScanSource=Model X100\r\nlangue=ANG\r\n");
        }
        scanner_ = std::make_unique<simscanner::SimulatedScanner>(
            simscanner::sourceSection("Model X100", "cap CAP_FEEDERLOADED = onevalue bool 0\n"));
    }

    // What the program wrote on standard error, run to its end with `stream` as the journal.
    std::string standardError(Stream stream) {
        const Line& line = GetParam();
        const std::filesystem::path errors = folder_.path() / "stderr";
        const std::filesystem::path other = folder_.path() / "other";
        folder_.write("stderr", "");
        folder_.write("other", "");
        const std::string journal = stream == Stream::Journal         ? deviceAndInode(errors)
                                    : stream == Stream::AnotherStream ? deviceAndInode(other)
                                                                      : std::string();
        ScopedVariable variable("JOURNAL_STREAM",
                                stream == Stream::NoVariable ? nullptr : journal.c_str());
        ScopedVariable limit("QUORVEL_TICK_LIMIT_S", line.tickLimit);
        ChildProcess process((folder_.path() / line.program).string(), line.arguments,
                             folder_.path().string(), errors.string());
        EXPECT_TRUE(process.waitForExit(20s));
        return folder_.read("stderr");
    }

    std::string expectedText() const {
        std::string text = GetParam().text;
        const std::size_t at = text.find("FOLDER");
        if (at != std::string::npos) {
            text.replace(at, 6, folder_.withSeparator());
        }
        return text + "\n";
    }

    TempFolder folder_;
    std::unique_ptr<simscanner::SimulatedScanner> scanner_;
};

TEST_P(JournalPriority, PrefixesTheLineOnlyWhereStandardErrorIsTheJournal) {
    EXPECT_EQ(standardError(Stream::Journal), GetParam().priority + expectedText());
    EXPECT_EQ(standardError(Stream::AnotherStream), expectedText());
    EXPECT_EQ(standardError(Stream::NoVariable), expectedText());
}

INSTANTIATE_TEST_SUITE_P(
    , JournalPriority,
    ::testing::Values(
        Line{"watcher settings unreadable",
             "quorvel",
             {"x"},
             nullptr,
             true,
             "<3>",
             "quorvel: Impossible d'ouvrir le fichier \"FOLDERtesk.ini\". Is a directory"},
        Line{"watcher tick limit no number",
             "quorvel",
             {},
             "abc",
             false,
             "<4>",
             "quorvel: QUORVEL_TICK_LIMIT_S=\"abc\" is not a whole number of seconds from 1 to "
             "86400; the tick limit stays at 300 s"},
        Line{"keeper command line",
             "quorvel-keeper",
             {"--stop", "x"},
             nullptr,
             false,
             "<3>",
             "quorvel-keeper: --stop takes no other argument"}),
    testing_support::PrintedCaseName());

TEST(JournalPriorityUnderTheKeeper, TheWatchersLinesReachTheKeepersLogUnchanged) {
    // The keeper's standard error is the journal; the watcher's is the keeper's pipe, so its
    // line comes into the keeper's log as it always did.
    TempFolder folder;
    std::filesystem::copy_file(QUORVEL_KEEPER_EXECUTABLE, folder.path() / "quorvel-keeper");
    std::filesystem::copy_file(QUORVEL_EXECUTABLE, folder.path() / "quorvel");
    folder.write("tesk.ini", "ScanSource=Model X100\r\nlangue=ANG\r\n");
    const simscanner::SimulatedScanner scanner(
        simscanner::sourceSection("Model X100", "cap CAP_FEEDERLOADED = onevalue bool 0\n"));
    folder.write("stderr", "");
    const std::string journal = deviceAndInode(folder.path() / "stderr");
    ScopedVariable variable("JOURNAL_STREAM", journal.c_str());
    ScopedVariable limit("QUORVEL_TICK_LIMIT_S", "abc");
    ChildProcess keeper((folder.path() / "quorvel-keeper").string(), {}, folder.path().string(),
                        (folder.path() / "stderr").string());
    ASSERT_TRUE(keeper.waitForExit(20s));
    const std::string log = folder.read("quorvel-keeper.log");
    EXPECT_NE(log.find(" stderr: quorvel: QUORVEL_TICK_LIMIT_S=\"abc\" is not a whole number"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find('<'), std::string::npos) << log;
    EXPECT_EQ(folder.read("stderr"), "");
}

}  // namespace
