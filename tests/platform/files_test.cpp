// Whole-file services against real files in a temporary folder, on every backend.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "case_name.h"
#include "file_times.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "temp_folder.h"

namespace platform {
namespace {

using testing_support::TempFolder;
using namespace std::string_literals;

// Runs one file operation and returns the text of the platform Failure it raised, or "no failure"
// when it returned normally, so tests can compare whole messages; any other exception type passes
// through uncaught.
std::string failureOf(void (*operation)(const std::string&), const std::string& path) {
    try {
        operation(path);
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "no failure";
}

// Adapts readWholeFile to the single-path signature that failureOf takes; the content read is
// dropped.
void read(const std::string& path) {
    readWholeFile(path);
}

// Adapts writeNewFile the same way, always writing the one byte "x".
void create(const std::string& path) {
    writeNewFile(path, "x");
}

// True when text begins with prefix; compare with a count past the end of text compares only what
// is there, so a shorter text gives false.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(Files, AWrittenFileReadsBackByteForByte) {
    TempFolder folder;
    const std::string path = (folder.path() / "bytes").string();
    // The s suffix keeps the embedded NUL and everything after it, where a plain literal would end
    // at the NUL; CR, LF, lone CR and high bytes show that no newline translation touches the
    // data.
    const std::string bytes = "line\r\nlone cr\rlone lf\n\xE9t\xE9\0after nul\xFF"s;
    writeNewFile(path, bytes);
    EXPECT_EQ(readWholeFile(path), bytes);
    writeNewFile(path, "ab");
    EXPECT_EQ(readWholeFile(path), "ab") << "a new file replaces the old one whole";
}

// A second name of another file at a log's name: the log replaces the name, and the file behind
// the other name keeps its bytes instead of being truncated and overwritten through the link.
TEST(Files, ALogReplacesAHardLinkAtItsNameWithoutWritingThroughIt) {
    TempFolder folder;
    folder.write("victim", "precious");
    const std::filesystem::path log = folder.path() / "tesk_1090507.log";
    // The log's name is made a second name of victim before the write, so both names share one
    // file until writeNewFile acts.
    std::filesystem::create_hard_link(folder.path() / "victim", log);
    writeNewFile(log.string(), "Checking scanner\r\n");
    EXPECT_EQ(folder.read("victim"), "precious");
    EXPECT_EQ(folder.read("tesk_1090507.log"), "Checking scanner\r\n");
    // A count of 1 shows the log is now a file of its own rather than the linked one.
    EXPECT_EQ(std::filesystem::hard_link_count(log), 1u);
}

struct StartCase {
    const char* description;
    std::size_t limit;
    std::string bytes;
    bool longer;
};

void PrintTo(const StartCase& start, std::ostream* out) {
    *out << start.description;
}

class FileStartRead : public ::testing::TestWithParam<StartCase> {};

TEST_P(FileStartRead, ReadsUpToTheLimitAndTellsWhetherMoreFollows) {
    TempFolder folder;
    // Distinct first and last bytes show where a result starts and whether it reached the end: 'z'
    // can appear only when the limit is at least 200000.
    std::string bytes(200000, 'x');
    bytes[0] = 'a';
    bytes[199999] = 'z';
    folder.write("tesk.ini", bytes);
    const FileStart start = readFileStart((folder.path() / "tesk.ini").string(), GetParam().limit);
    EXPECT_EQ(start.bytes.size(), GetParam().bytes.size());
    // Compared with == inside EXPECT_TRUE so that a failure does not print two strings of up to
    // 200000 bytes.
    EXPECT_TRUE(start.bytes == GetParam().bytes);
    EXPECT_EQ(start.longer, GetParam().longer);
}

// Limits around the file's 200000 bytes: 0 and 1 leave more to read; 199999 stops just before the
// final 'z' and still reports more; exactly 200000, and a limit far beyond it, both return the
// whole file with longer false.
INSTANTIATE_TEST_SUITE_P(
    Limits, FileStartRead,
    ::testing::Values(StartCase{"nothing", 0, "", true}, StartCase{"oneByte", 1, "a", true},
                      StartCase{"allButOne", 199999, "a" + std::string(199998, 'x'), true},
                      StartCase{"exactly", 200000, "a" + std::string(199998, 'x') + "z", false},
                      StartCase{"more", 1048576, "a" + std::string(199998, 'x') + "z", false}),
    [](const auto& instance) { return std::string(instance.param.description); });

TEST(Files, AFileLargerThanOneReadComesBackWhole) {
    TempFolder folder;
    const std::string path = (folder.path() / "large").string();
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each byte depends on its position, so a chunk lost, repeated or placed at the wrong
        // offset while the file is read in pieces makes the comparison fail.
        bytes[i] = static_cast<char>(i % 251);
    }
    writeNewFile(path, bytes);
    EXPECT_EQ(readWholeFile(path), bytes);
}

TEST(Files, AMissingFileCannotBeOpenedAndTheMessageSaysWhy) {
    TempFolder folder;
    const std::string path = (folder.path() / "tesk.ini").string();
    // Both systems number "no such file" 2.
    EXPECT_EQ(failureOf(read, path),
              "Impossible d'ouvrir le fichier \"" + path + "\". " + systemErrorText(2));
    // Guards against the expected message matching only because the system text is empty.
    EXPECT_FALSE(systemErrorText(2).empty());
}

TEST(Files, AFileInAMissingFolderOrInPlaceOfAFolderCannotBeCreated) {
    TempFolder folder;
    // A path whose parent folder does not exist, and the path of an existing folder, which cannot
    // be created as a file.
    const std::string paths[] = {(folder.path() / "missing" / "tesk_1000000.log").string(),
                                 folder.path().string()};
    for (const std::string& path : paths) {
        const std::string message = failureOf(create, path);
        const std::string prefix =
            "Impossible de cr\xE9"
            "er le fichier \"" +
            path + "\". ";
        EXPECT_TRUE(startsWith(message, prefix)) << message;
        // Only the prefix is fixed; the system's reason differs between backends, so the test asks
        // only that some text follows.
        EXPECT_GT(message.size(), prefix.size()) << "the system's reason follows: " << message;
    }
}

TEST(Files, SystemErrorTextsEndWithoutBlanksControlCharactersOrPeriods) {
    // Codes 1 to 64 on the running system; a code may give an empty text, which is accepted, but
    // every text must stay within 256 bytes.
    for (int code = 1; code <= 64; ++code) {
        const std::string text = systemErrorText(code);
        if (!text.empty()) {
            const auto last = static_cast<unsigned char>(text.back());
            EXPECT_GT(last, ' ') << code << ": " << text;
            EXPECT_NE(last, '.') << code << ": " << text;
        }
        EXPECT_LE(text.size(), 256U);
    }
}

struct TimestampCase {
    const char* description;
    int year;
    bool present;
};

void PrintTo(const TimestampCase& timestamp, std::ostream* out) {
    *out << timestamp.description;
}

class FileTimestamp : public ::testing::TestWithParam<TimestampCase> {};

TEST_P(FileTimestamp, AFileIsPresentOnlyWithADateADosDirectoryCanHold) {
    TempFolder folder;
    folder.write("tesk.ini", "ScanSource=X\r\n");
    const std::filesystem::path path = folder.path() / "tesk.ini";
    // Stops here if the date cannot be set, since presence would otherwise be judged on the file's
    // real date.
    ASSERT_TRUE(platform_testing::setLastWriteYear(path, GetParam().year));
    EXPECT_EQ(isFileWithValidTimestamp(path.string()), GetParam().present);
}

// The MS-DOS date format holds the years 1980 to 2107, so the cases sit on both edges and just
// outside them.
INSTANTIATE_TEST_SUITE_P(Years, FileTimestamp,
                         ::testing::Values(TimestampCase{"before1980", 1975, false},
                                           TimestampCase{"firstYear", 1980, true},
                                           TimestampCase{"now", 2024, true},
                                           TimestampCase{"lastYear", 2107, true},
                                           TimestampCase{"after2107", 2108, false},
                                           TimestampCase{"farLater", 2150, false}),
                         testing_support::PrintedCaseName());
;

TEST(Files, AFolderIsNotReadAsAFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "tesk.ini");
    // A folder at the file's name must raise Failure rather than read back as empty.
    EXPECT_THROW(readWholeFile((folder.path() / "tesk.ini").string()), Failure);
}

TEST(Files, NeitherAFolderNorANameWithoutFileIsAPresentFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "tesk.ini");
    EXPECT_FALSE(isFileWithValidTimestamp((folder.path() / "tesk.ini").string()));
    // A folder and a missing name both report false instead of raising a failure.
    EXPECT_FALSE(isFileWithValidTimestamp((folder.path() / "missing.ini").string()));
}

}  // namespace
}  // namespace platform
