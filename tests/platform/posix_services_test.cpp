// The POSIX backend's files, launch and locale services, against the real system.

#include <gtest/gtest.h>

#include <sys/file.h>

#include <cfenv>

#include "child_process.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/floating_point.h"
#include "platform/program_folder.h"
#include "platform/shell.h"
#include "platform/text_compare.h"
#include "temp_folder.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing_support::eventually;
using testing_support::TempFolder;

TEST(PosixFiles, AFileHeldByAWriterCannotBeReadNorCreatedAgain) {
    TempFolder folder;
    folder.write("held", "bytes");
    const std::string path = (folder.path() / "held").string();
    const int writer = ::open(path.c_str(), O_RDWR);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    EXPECT_THROW(readWholeFile(path), Failure);
    EXPECT_THROW(writeNewFile(path, "other"), Failure);
    ::close(writer);
    EXPECT_EQ(readWholeFile(path), "bytes") << "a refused create must not truncate";
}

TEST(PosixFiles, ReadersShareWithReaders) {
    TempFolder folder;
    folder.write("shared", "abc");
    const std::string path = (folder.path() / "shared").string();
    const int reader = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(reader, LOCK_SH), 0);
    EXPECT_EQ(readWholeFile(path), "abc");
    ::close(reader);
}

TEST(PosixFiles, ATooLongFileIsTruncatedOnCreate) {
    TempFolder folder;
    folder.write("log", "0123456789");
    writeNewFile((folder.path() / "log").string(), "ab");
    EXPECT_EQ(folder.read("log"), "ab");
}

TEST(PosixFiles, AFullDiskIsAShortWrite) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    try {
        writeNewFile("/dev/full", "x");
        FAIL() << "no failure raised";
    } catch (const Failure& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "Erreur d'\xE9"
                  "criture dans le flux");
    }
}

TEST(PosixFiles, TimestampsOutsideTheDosRangeAreNotPresent) {
    TempFolder folder;
    folder.write("tesk.ini", "");
    const std::string path = (folder.path() / "tesk.ini").string();
    EXPECT_TRUE(isFileWithValidTimestamp(path));
    const timespec times[2] = {{0, UTIME_OMIT}, {315532800 - 3 * 86400, 0}};  // late 1979
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_FALSE(isFileWithValidTimestamp(path));
}

TEST(PosixFiles, SystemErrorTextLosesTrailingPeriodsAndBlanks) {
    EXPECT_EQ(systemErrorText(ENOENT), "No such file or directory");
    for (int code : {EACCES, ENOSPC, EWOULDBLOCK, 9999}) {
        const std::string text = systemErrorText(code);
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), '.');
        EXPECT_GT(static_cast<unsigned char>(text.back()), ' ');
    }
}

TEST(PosixProcess, ProgramFolderIsTheExecutablesFolderWithItsSeparator) {
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(PosixProcess, CaseInsensitiveComparisonIsWholeText) {
    EXPECT_TRUE(equalIgnoringCase("ScanSource", "SCANSOURCE"));
    EXPECT_TRUE(equalIgnoringCase("", ""));
    EXPECT_FALSE(equalIgnoringCase("ScanSource", "ScanSource "));
    EXPECT_FALSE(equalIgnoringCase("Tesk", "Tesk2"));
}

TEST(PosixShell, StartsTheProgramWithoutItsTrailingBlankWithGoInTheCurrentFolder) {
    TempFolder folder;
    folder.write("Tesk.exe",
                 "#!/bin/sh\n"
                 "printf '%s|%s|%s|' \"$#\" \"$1\" \"$(pwd)\" > \"$(dirname \"$0\")/out.tmp\"\n"
                 "ls -l /proc/$$/fd/0 | sed 's/.*-> //' >> \"$(dirname \"$0\")/out.tmp\"\n"
                 "mv \"$(dirname \"$0\")/out.tmp\" \"$(dirname \"$0\")/out\"\n");
    std::filesystem::permissions(folder.path() / "Tesk.exe", std::filesystem::perms::owner_all);
    startProgramHidden(kNoWindow, folder.withSeparator() + "Tesk.exe ", "GO");
    ASSERT_TRUE(eventually([&] { return folder.exists("out"); }, 5s));
    EXPECT_EQ(folder.read("out"),
              "1|GO|" + std::filesystem::current_path().string() + "|/dev/null\n");
}

TEST(PosixShell, AMissingProgramIsNotReported) {
    TempFolder folder;
    EXPECT_NO_THROW(startProgramHidden(kNoWindow, folder.withSeparator() + "Tesk.exe ", "GO"));
}

TEST(PosixShell, ANameWithShellCharactersIsNotInterpreted) {
    TempFolder folder;
    folder.write("a;touch pwned", "");
    EXPECT_NO_THROW(startProgramHidden(kNoWindow, folder.withSeparator() + "a;touch pwned", "GO"));
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(PosixFloatingPoint, MasksEveryExceptionAndRestoresTheEarlierMasks) {
    ::feenableexcept(FE_DIVBYZERO);
    {
        FloatingPointExceptionsMasked masked;
        EXPECT_EQ(::fegetexcept(), 0);
    }
    EXPECT_EQ(::fegetexcept(), FE_DIVBYZERO);
    ::fedisableexcept(FE_ALL_EXCEPT);
}

TEST(PosixFloatingPoint, MasksADriverChangedDuringTheCallAreRestored) {
    for (int before : {0, FE_DIVBYZERO}) {
        ::fedisableexcept(FE_ALL_EXCEPT);
        ::feenableexcept(before);
        {
            FloatingPointExceptionsMasked masked;
            ::feenableexcept(FE_INVALID | FE_OVERFLOW);  // what a careless driver does
        }
        EXPECT_EQ(::fegetexcept(), before);
    }
    ::fedisableexcept(FE_ALL_EXCEPT);
}

}  // namespace
}  // namespace platform
