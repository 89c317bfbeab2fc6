// The services the keeper's status reads with, on every backend: a folder's listing with sizes
// and times, the running processes of a program and their start, and the holder of an instance
// lock found without touching the lock.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/failure.h"
#include "platform/folder_listing.h"
#include "platform/instance_lock.h"
#include "platform/local_time.h"
#include "platform/process_id.h"
#include "platform/program_folder.h"
#include "platform/running_processes.h"
#include "temp_folder.h"

namespace platform {
namespace {

using testing_support::TempFolder;

std::string withSeparator(const std::filesystem::path& folder) {
    return folder.string() + static_cast<char>(std::filesystem::path::preferred_separator);
}

TEST(FolderListing, GivesTheMatchingRegularFilesWithTheirSizeAndTime) {
    TempFolder folder;
    folder.write("tesk_1120000.log", "Checking scanner\r\n");
    folder.write("tesk_2120000.log", "");
    folder.write("tesk_1120000.txt", "other");
    folder.write("quorvel-keeper.log", "other");
    std::filesystem::create_directory(folder.path() / "tesk_folder.log");
    const LocalTime after = localTime();

    std::vector<ListedFile> files = listFiles(withSeparator(folder.path()), "tesk_", ".log");
    std::sort(files.begin(), files.end(),
              [](const ListedFile& a, const ListedFile& b) { return a.name < b.name; });
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "tesk_1120000.log");
    EXPECT_EQ(files[0].size, 18u);
    EXPECT_EQ(files[1].name, "tesk_2120000.log");
    EXPECT_EQ(files[1].size, 0u);
    const auto asTuple = [](const LocalTime& t) {
        return std::tuple(t.year, t.month, t.day, t.hour, t.minute, t.second);
    };
    // File times may be rounded down to the second before the clock read.
    EXPECT_LE(asTuple(files[0].modified), asTuple(after));
    EXPECT_EQ(files[0].modified.year, after.year);
}

TEST(FolderListing, OfAMissingFolderRaisesAFailure) {
    TempFolder folder;
    EXPECT_THROW(listFiles(withSeparator(folder.path() / "missing"), "tesk_", ".log"), Failure);
}

TEST(RunningProcesses, FindThisProgramAndItsStart) {
    const std::vector<long> ids = processesRunning(programFolder() + QUORVEL_THIS_EXECUTABLE);
    EXPECT_NE(std::find(ids.begin(), ids.end(), currentProcessId()), ids.end());
    const std::optional<LocalTime> started = processStartTime(currentProcessId());
    ASSERT_TRUE(started);
    const LocalTime now = localTime();
    EXPECT_LE(std::tuple(started->year, started->month, started->day, started->hour),
              std::tuple(now.year, now.month, now.day, now.hour + 1));
    EXPECT_GE(started->year, 2000);

    TempFolder folder;
    EXPECT_TRUE(processesRunning(withSeparator(folder.path()) + "nothing.exe").empty());
    EXPECT_FALSE(processStartTime(999999));
}

TEST(InstanceLockHolderUntouched, IsTheHolderWhileTheLockIsHeldAndNoneForALeftFile) {
    TempFolder folder;
    const std::string path = withSeparator(folder.path()) + "quorvel-keeper.lock";
    EXPECT_FALSE(instanceLockHolderUntouched(path));
    {
        const auto lock = InstanceLock::acquire(path);
        ASSERT_TRUE(lock);
        EXPECT_EQ(instanceLockHolderUntouched(path), currentProcessId());
        // Asking took nothing: the lock is still this process's alone.
        EXPECT_FALSE(InstanceLock::acquire(path));
    }
#ifndef _WIN32
    // POSIX asks the system's lock table, so a released lock shows at once; Windows looks at
    // the id left in the file, and this very process still runs the program.
    EXPECT_FALSE(instanceLockHolderUntouched(path));
#endif
    folder.write("quorvel-keeper.lock", "999999\r\n");
    EXPECT_FALSE(instanceLockHolderUntouched(path));
}

}  // namespace
}  // namespace platform
