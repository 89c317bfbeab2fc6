// The POSIX backend's files, launch and locale services, against the real system.

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cfenv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/floating_point.h"
#include "platform/process_hygiene.h"
#include "platform/program_folder.h"
#include "platform/shell.h"
#include "platform/text_compare.h"
#include "platform/user_locale.h"
#include "temp_folder.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing_support::eventually;
using testing_support::TempFolder;

// An exclusive flock held through a separate descriptor must make both the reader and the creator
// of the same path raise Failure; had either blocked on the lock, the test would never reach the
// close.
TEST(PosixFiles, AFileHeldByAWriterCannotBeReadNorCreatedAgain) {
    TempFolder folder;
    folder.write("held", "bytes");
    const std::string path = (folder.path() / "held").string();
    const int writer = ::open(path.c_str(), O_RDWR);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    EXPECT_THROW(readWholeFile(path), Failure);
    EXPECT_THROW(writeNewFile(path, "other"), Failure);
    ::close(writer);
    // Read after the lock is released: the refused writeNewFile must not have emptied the file
    // before finding the lock, so the original five bytes remain.
    EXPECT_EQ(readWholeFile(path), "bytes") << "a refused create must not truncate";
}

// A shared lock held by another reader must not stop readWholeFile, which must still return the
// content unchanged.
TEST(PosixFiles, ReadersShareWithReaders) {
    TempFolder folder;
    folder.write("shared", "abc");
    const std::string path = (folder.path() / "shared").string();
    const int reader = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(reader, LOCK_SH), 0);
    EXPECT_EQ(readWholeFile(path), "abc");
    ::close(reader);
}

// writeNewFile replaces a longer file entirely: ten bytes become the two written, with no tail of
// the old text left behind.
TEST(PosixFiles, ATooLongFileIsTruncatedOnCreate) {
    TempFolder folder;
    folder.write("log", "0123456789");
    writeNewFile((folder.path() / "log").string(), "ab");
    EXPECT_EQ(folder.read("log"), "ab");
}

// A full disk, as the process meets it under a file-size limit: the write stops short and fails.
// The limit's signal, SIGXFSZ, is ignored as the watcher ignores it.
TEST(PosixFiles, AWriteBeyondTheFileSizeLimitIsAShortWrite) {
    // prepareProcess handles SIGXFSZ as the watcher does; under the signal's default action, going
    // past the limit would end the test process instead of making a short write.
    prepareProcess();
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Soft limit of 3 bytes; the hard limit stays as it was, so the earlier limit can be put back
    // without privilege.
    const rlimit limit{3, before.rlim_max};
    TempFolder folder;
    // The folder is made before the limit is lowered, and the limit is restored before the folder
    // is read, so only writeNewFile runs under the 3-byte cap.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string message = "no failure raised";
    try {
        // The 18-byte text goes past the cap: the first 3 bytes are written and the rest of the
        // write fails, which writeNewFile must report as a Failure.
        writeNewFile((folder.path() / "log").string(), "Checking scanner\r\n");
    } catch (const Failure& failure) {
        message = failure.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(message,
              "Erreur d'\xE9"
              "criture dans le flux");
    // Exactly the first 3 bytes of the text remain: what the short write stored is kept, not
    // removed.
    EXPECT_EQ(folder.read("log"), "Che");
}

// One case of the suite below: a description for the test output and a function that places one
// kind of entry at the log's name before writeNewFile runs.
struct NameCase {
    const char* description;
    // Puts something at `name` in `folder`.
    void (*make)(const TempFolder& folder, const std::string& name);
};

// Lets googletest print a case by its description instead of as raw bytes.
void PrintTo(const NameCase& nameCase, std::ostream* out) {
    *out << nameCase.description;
}

class WhatIsAtTheLogsName : public ::testing::TestWithParam<NameCase> {};

// Whatever someone who can write into the folder put at a log's name, the log replaces the name
// and touches nothing else: the file "victim" keeps its bytes, and no writing waits.
TEST_P(WhatIsAtTheLogsName, IsReplacedByANewRegularFileAndNothingElseChanges) {
    TempFolder folder;
    folder.write("victim", "precious");
    // The entry is planted first, so writeNewFile meets it at the name rather than an empty path.
    GetParam().make(folder, "tesk_1090507.log");
    const std::string path = (folder.path() / "tesk_1090507.log").string();
    writeNewFile(path, "Checking scanner\r\n");
    EXPECT_EQ(folder.read("victim"), "precious");
    // symlink_status does not follow links, so a link left at the name fails this check even when
    // its target is a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
    EXPECT_EQ(folder.read("tesk_1090507.log"), "Checking scanner\r\n");
}

// Each case is named after its description, which becomes the test's suffix in the output.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhatIsAtTheLogsName,
    ::testing::Values(NameCase{"aLinkToAFile",
                               [](const TempFolder& folder, const std::string& name) {
                                   std::filesystem::create_symlink(folder.path() / "victim",
                                                                   folder.path() / name);
                               }},
                      NameCase{"aLinkToNothing",
                               [](const TempFolder& folder, const std::string& name) {
                                   std::filesystem::create_symlink(folder.path() / "nothing",
                                                                   folder.path() / name);
                               }},
                      NameCase{"aHardLink",
                               [](const TempFolder& folder, const std::string& name) {
                                   // The hard link shares the victim's data, so writing in place
                                   // through the name would change "victim" too; the test requires
                                   // the name to be replaced instead.
                                   std::filesystem::create_hard_link(folder.path() / "victim",
                                                                     folder.path() / name);
                               }},
                      NameCase{"aNamedPipe",
                               [](const TempFolder& folder, const std::string& name) {
                                   // Opening a FIFO for writing waits for a reader, so writing
                                   // into this one in place would hang the test.
                                   ASSERT_EQ(::mkfifo((folder.path() / name).c_str(), 0644), 0);
                               }},
                      NameCase{"anOldLog",
                               [](const TempFolder& folder, const std::string& name) {
                                   // A longer old log at the name must end up holding only the new
                                   // text, with none of its old tail.
                                   folder.write(name, "a much longer old text");
                               }}),
    [](const auto& instance) { return std::string(instance.param.description); });

TEST(PosixFiles, TimestampsOutsideTheDosRangeAreNotPresent) {
    TempFolder folder;
    folder.write("tesk.ini", "");
    const std::string path = (folder.path() / "tesk.ini").string();
    EXPECT_TRUE(isFileWithValidTimestamp(path));
    // The access time is left alone (UTIME_OMIT); the modification time is set three days (3 ×
    // 86400 s) before 315532800, which the comment places in late 1979, so the freshly valid file
    // must now be judged invalid.
    const timespec times[2] = {{0, UTIME_OMIT}, {315532800 - 3 * 86400, 0}};  // late 1979
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_FALSE(isFileWithValidTimestamp(path));
}

// Only ENOENT's text is compared exactly; the others, including the unknown code 9999, are checked
// only for ending in neither a period nor a blank or control byte.
TEST(PosixFiles, SystemErrorTextLosesTrailingPeriodsAndBlanks) {
    EXPECT_EQ(systemErrorText(ENOENT), "No such file or directory");
    for (int code : {EACCES, ENOSPC, EWOULDBLOCK, 9999}) {
        const std::string text = systemErrorText(code);
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), '.');
        EXPECT_GT(static_cast<unsigned char>(text.back()), ' ');
    }
}

// The folder must end in '/', so a file name can be appended to it directly, and must exist as a
// directory.
TEST(PosixProcess, ProgramFolderIsTheExecutablesFolderWithItsSeparator) {
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// ASCII letters compare equal whatever their case, but any extra character, even a trailing blank
// or digit, makes the texts differ.
TEST(PosixProcess, CaseInsensitiveComparisonIsWholeText) {
    EXPECT_TRUE(equalIgnoringCase("ScanSource", "SCANSOURCE"));
    EXPECT_TRUE(equalIgnoringCase("", ""));
    EXPECT_FALSE(equalIgnoringCase("ScanSource", "ScanSource "));
    EXPECT_FALSE(equalIgnoringCase("Tesk", "Tesk2"));
}

// Whether a locale's tables are mapped into this process.
bool localeTablesMapped() {
    // Scans this process's memory map line by line and reports true as soon as any mapped file's
    // path contains /usr/lib/locale/.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/usr/lib/locale/") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A watcher that meets no error must not carry the locale's tables; one that reports an error
// must report it in the user's language.
TEST(PosixLocale, TheUserLocaleIsLoadedWhenAnErrorTextIsFirstAskedForNotBefore) {
    // Without C.UTF-8 under that folder, localeTablesMapped could never see it mapped, so the test
    // would prove nothing.
    if (!std::filesystem::exists("/usr/lib/locale/C.utf8")) {
        GTEST_SKIP() << "the C.UTF-8 locale is not installed in /usr/lib/locale";
    }
    // EXPECT_EXIT runs the block in a child process, so setting LC_ALL and loading the locale
    // leave the test process untouched; the exit code packs four failure bits, zero meaning every
    // check held, as the message below spells out.
    EXPECT_EXIT(
        {
            ::setenv("LC_ALL", "C.UTF-8", 1);
            useUserLocale();
            const bool mappedAtStart = localeTablesMapped();
            const bool compared = equalIgnoringCase("ScanSource", "SCANSOURCE");
            const bool mappedAfterCompare = localeTablesMapped();
            const bool texted = !systemErrorText(ENOENT).empty();
            const bool mappedAfterText = localeTablesMapped();
            std::_Exit((mappedAtStart ? 1 : 0) | (mappedAfterCompare ? 2 : 0) |
                       (mappedAfterText ? 0 : 4) | (compared && texted ? 0 : 8));
        },
        ::testing::ExitedWithCode(0), "")
        << "1: mapped at start, 2: mapped by a comparison of ASCII names, 4: not mapped by an "
           "error text, 8: a wrong result";
}

// The script records the argument count, the first argument, its working folder and where its
// standard input points, writing out.tmp and renaming it, so the presence of "out" means the
// record is complete.
TEST(PosixShell, StartsTheProgramWithoutItsTrailingBlankWithGoInTheCurrentFolder) {
    TempFolder folder;
    folder.write("Tesk.exe",
                 "#!/bin/sh\n"
                 "printf '%s|%s|%s|' \"$#\" \"$1\" \"$(pwd)\" > \"$(dirname \"$0\")/out.tmp\"\n"
                 "ls -l /proc/$$/fd/0 | sed 's/.*-> //' >> \"$(dirname \"$0\")/out.tmp\"\n"
                 "mv \"$(dirname \"$0\")/out.tmp\" \"$(dirname \"$0\")/out\"\n");
    std::filesystem::permissions(folder.path() / "Tesk.exe", std::filesystem::perms::owner_all);
    // The name ends in a blank that must be dropped before starting; the expected record shows one
    // argument "GO", the test's own current folder, and /dev/null as standard input.
    startProgramHidden(kNoWindow, folder.withSeparator() + "Tesk.exe ", "GO");
    ASSERT_TRUE(eventually([&] { return folder.exists("out"); }, 5s));
    EXPECT_EQ(folder.read("out"),
              "1|GO|" + std::filesystem::current_path().string() + "|/dev/null\n");
}

// Three programs that cannot start: a missing file, a file without execute permission and a
// folder; each message names the program without its trailing blank and ends with the system's
// text for the expected errno.
TEST(PosixShell, AProgramThatCannotBeStartedIsReportedWithTheSystemsReason) {
    TempFolder folder;
    folder.write("Tesk.exe", "#!/bin/sh\n");  // not executable
    std::filesystem::create_directory(folder.path() / "Folder.exe");
    const struct {
        const char* name;
        int error;
    } cases[] = {{"Absent.exe ", ENOENT}, {"Tesk.exe ", EACCES}, {"Folder.exe", EACCES}};
    for (const auto& c : cases) {
        const std::string path = folder.withSeparator() + c.name;
        // Drops trailing blanks the way the expected message does: "Absent.exe " becomes
        // "Absent.exe", while "Folder.exe" stays as it is.
        const std::string program = path.substr(0, path.find_last_not_of(' ') + 1);
        try {
            startProgramHidden(kNoWindow, path, "GO");
            ADD_FAILURE() << c.name << ": no failure raised";
        } catch (const Failure& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      "Impossible de lancer \"" + program + "\". " + systemErrorText(c.error));
        }
    }
}

// The name holds a semicolon and a blank; had it passed through a shell, "touch pwned" would
// create a file named pwned in the current folder, which the last check rules out.
TEST(PosixShell, ANameWithShellCharactersIsNotInterpreted) {
    TempFolder folder;
    folder.write("a;touch pwned", "#!/bin/sh\n");
    std::filesystem::permissions(folder.path() / "a;touch pwned",
                                 std::filesystem::perms::owner_all);
    EXPECT_NO_THROW(startProgramHidden(kNoWindow, folder.withSeparator() + "a;touch pwned", "GO"));
    // Waits for the program to end, so the check below cannot run before a shell would have
    // created the file.
    EXPECT_TRUE(eventually([] { return !lastStartedProgramRunning(); }, 5s));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// The program is the watcher's own child, in a session of its own, with SIGPIPE and SIGXFSZ at
// their defaults although the watcher ignores them; the watcher knows when it has ended.
TEST(PosixShell, TheProgramIsADirectChildInItsOwnSessionAndItsEndIsSeen) {
    // Sets this process's signals as the watcher sets them, so the test can show that the child
    // gets SIGPIPE and SIGXFSZ back at their defaults.
    prepareProcess();
    TempFolder folder;
    // The script writes its pid, fields 4 and 6 of its /proc stat line (parent pid and session id)
    // and its ignored-signal mask, then waits up to 500 × 0.02 s for a "release" file before
    // exiting.
    folder.write(
        "Tesk.exe",
        "#!/bin/sh\n"
        "cd \"$(dirname \"$0\")\"\n"
        "ignored=$(awk '/^SigIgn/ {print $2}' /proc/$$/status)\n"
        "echo \"$$ $(cut -d' ' -f4,6 /proc/$$/stat) $ignored\" > out.tmp && mv out.tmp out\n"
        "i=0; while [ ! -e release ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done\n");
    std::filesystem::permissions(folder.path() / "Tesk.exe", std::filesystem::perms::owner_all);
    startProgramHidden(kNoWindow, folder.withSeparator() + "Tesk.exe ", "GO");
    ASSERT_TRUE(eventually([&] { return folder.exists("out"); }, 5s));
    std::istringstream out(folder.read("out"));
    long self = 0;
    long parent = 0;
    long session = 0;
    std::string ignoredSignals;
    out >> self >> parent >> session >> ignoredSignals;
    EXPECT_EQ(parent, ::getpid());
    // A process that leads its own session has a session id equal to its own pid.
    EXPECT_EQ(session, self);
    // SigIgn is a hexadecimal mask in which signal n is bit n-1, so the two checks below find
    // SIGPIPE and SIGXFSZ not ignored.
    const unsigned long ignored = std::stoul(ignoredSignals, nullptr, 16);
    EXPECT_EQ(ignored & (1UL << (SIGPIPE - 1)), 0UL);
    EXPECT_EQ(ignored & (1UL << (SIGXFSZ - 1)), 0UL);
    // Still running, because the script is waiting for "release".
    EXPECT_TRUE(lastStartedProgramRunning());
    folder.write("release", "");
    EXPECT_TRUE(eventually([] { return !lastStartedProgramRunning(); }, 10s));
    // With WNOHANG, waitpid returns 0 only for a child of this process that is still running, so
    // any other result shows the program has ended.
    EXPECT_NE(::waitpid(static_cast<pid_t>(self), nullptr, WNOHANG), 0) << "already collected";
}

// Standard error a pipe that nobody reads and that is full: the report is dropped, not waited on.
TEST(PosixProcess, AProblemReportNeverWaitsOnStandardError) {
    // Done in a forked child, so pointing descriptor 2 at a full pipe leaves the test runner's own
    // standard error alone.
    const pid_t child = ::fork();
    if (child == 0) {
        int ends[2];
        if (::pipe(ends) != 0) {
            ::_exit(2);
        }
        ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
        // Writes in nonblocking mode until the pipe is full and a write fails; blocking mode is
        // then restored, so an ordinary write to descriptor 2 would hang.
        while (::write(ends[1], "xxxxxxxxxxxxxxxx", 16) > 0) {
        }
        ::fcntl(ends[1], F_SETFL, 0);
        ::dup2(ends[1], 2);
        ::alarm(5);
        // The five-second alarm is armed first: if reportProblem blocked on the full pipe,
        // SIGALRM's default action would kill the child and the parent would see no clean exit;
        // exit code 3 flags descriptor 2 being left in nonblocking mode.
        reportProblem("a line nobody reads");
        ::_exit((::fcntl(2, F_GETFL) & O_NONBLOCK) == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << " (killed by the alarm: it waited)";
}

// Division by zero is unmasked first; inside the guard fegetexcept must report no exception
// enabled, and on leaving exactly that one must be enabled again.
TEST(PosixFloatingPoint, MasksEveryExceptionAndRestoresTheEarlierMasks) {
    ::feenableexcept(FE_DIVBYZERO);
    {
        FloatingPointExceptionsMasked masked;
        EXPECT_EQ(::fegetexcept(), 0);
    }
    EXPECT_EQ(::fegetexcept(), FE_DIVBYZERO);
    ::fedisableexcept(FE_ALL_EXCEPT);
}

// Runs with no exception enabled and with division by zero enabled; exceptions enabled inside the
// guard must be dropped, and the exact earlier set restored.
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
