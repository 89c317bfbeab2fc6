// The keeper log in a real folder: appended line by line, rotated at its bound keeping one old
// file, and never a failure for the keeper when it cannot be written.

#include "keeper/keeper_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.h"

namespace keeper {
namespace {

using testing_support::TempFolder;

#ifdef _WIN32
// The line end the log writes on this platform. The expected file contents and sizes below depend
// on it.
const std::string kEnd = "\r\n";
#else
const std::string kEnd = "\n";
#endif

// A fixed time, so every line starts with the same 20-byte "2026-12-13 12:00:00 " prefix.
platform::LocalTime noon() {
    return {2026, 12, 13, 12, 0, 0};
}

class KeeperLogFile : public ::testing::Test {
  protected:
    std::string path() const { return (folder_.path() / "quorvel-keeper.log").string(); }
    TempFolder folder_;
};

TEST_F(KeeperLogFile, EachLineIsAppendedWithTheLocalTime) {
    KeeperLog log(path(), noon);
    log.write("keeper 1 started");
    log.write("watcher 2 started: q x");
    EXPECT_EQ(folder_.read("quorvel-keeper.log"), "2026-12-13 12:00:00 keeper 1 started" + kEnd +
                                                      "2026-12-13 12:00:00 watcher 2 started: q x" +
                                                      kEnd);
}

TEST_F(KeeperLogFile, ALineThatWouldPassTheBoundMovesTheFileToTheOldOne) {
    const std::string line(20, 'a');  // 40 bytes with the time and the line end on POSIX
    // 20 bytes of time prefix, 20 of text and the line end: 41 bytes on POSIX, 42 on Windows. A
    // bound of 3 × lineSize holds exactly three lines.
    const std::uintmax_t lineSize = 20 + 20 + kEnd.size();
    KeeperLog log(path(), noon, 3 * lineSize);
    folder_.write("quorvel-keeper.log.1", "older still\n");
    for (int i = 0; i < 3; ++i) {
        log.write(line);
    }
    EXPECT_EQ(std::filesystem::file_size(path()), 3 * lineSize);
    // Up to the bound, the old file is left as it was.
    EXPECT_EQ(folder_.read("quorvel-keeper.log.1"), "older still\n");

    // A fourth line would pass the bound. The full file becomes the old one, replacing "older
    // still", and "b" starts a new file.
    log.write("b");
    EXPECT_EQ(folder_.read("quorvel-keeper.log"), "2026-12-13 12:00:00 b" + kEnd);
    EXPECT_EQ(std::filesystem::file_size(path() + ".1"), 3 * lineSize);
    // Only one old file is kept: no ".2" appears.
    EXPECT_EQ(folder_.filesStartingWith("quorvel-keeper.log"),
              (std::vector<std::string>{"quorvel-keeper.log", "quorvel-keeper.log.1"}));
}

// With a 10-byte bound, the first line still goes into an empty file. The next line then moves it
// to ".1".
TEST_F(KeeperLogFile, ALineLongerThanTheBoundStillGoesIn) {
    KeeperLog log(path(), noon, 10);
    log.write("a line longer than ten bytes");
    log.write("another");
    EXPECT_EQ(folder_.read("quorvel-keeper.log"), "2026-12-13 12:00:00 another" + kEnd);
    EXPECT_EQ(folder_.read("quorvel-keeper.log.1"),
              "2026-12-13 12:00:00 a line longer than ten bytes" + kEnd);
}

// A missing parent folder and a folder in the file's place both lose the line without throwing.
// The folder is left in place.
TEST_F(KeeperLogFile, ALogThatCannotBeWrittenCostsItsLinesOnly) {
    KeeperLog inMissingFolder((folder_.path() / "missing" / "quorvel-keeper.log").string(), noon);
    EXPECT_NO_THROW(inMissingFolder.write("lost"));
    std::filesystem::create_directory(path());  // a folder where the file should be
    KeeperLog onAFolder(path(), noon, 10);
    EXPECT_NO_THROW(onAFolder.write("lost too"));
    EXPECT_TRUE(std::filesystem::is_directory(path()));
}

// After the file is removed while the log is in use, the next write creates it again, holding only
// the new line.
TEST_F(KeeperLogFile, ALogDeletedWhileInUseStartsAgain) {
    KeeperLog log(path(), noon);
    log.write("one");
    std::filesystem::remove(path());
    log.write("two");
    EXPECT_EQ(folder_.read("quorvel-keeper.log"), "2026-12-13 12:00:00 two" + kEnd);
}

}  // namespace
}  // namespace keeper
