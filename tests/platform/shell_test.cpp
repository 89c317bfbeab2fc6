// Starting a real program hidden, on every backend: a copy of the probe program named
// "Tesk.exe" in a temporary folder, started by the name with its trailing blank.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "eventually.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/shell.h"
#include "temp_folder.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing_support::eventually;
using testing_support::TempFolder;

#if defined(_WIN32)
constexpr const char* kHiddenShowCommand = "0";  // SW_HIDE
#else
constexpr const char* kHiddenShowCommand = "none";
#endif

class StartProgramHidden : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(programFolder() + QUORVEL_PROBE_PROGRAM,
                                   folder_.path() / "Tesk.exe");
    }
    void TearDown() override {
        // The program may still be ending; Windows keeps a running program's file.
        eventually(
            [&] {
                std::error_code ignored;
                return std::filesystem::remove(folder_.path() / "Tesk.exe", ignored);
            },
            10s);
    }
    TempFolder folder_;
};

TEST_F(StartProgramHidden, StartsTheNamedProgramWithItsOneArgumentInTheCurrentFolder) {
    startProgramHidden(kNoWindow, folder_.withSeparator() + "Tesk.exe ", "GO");
    ASSERT_TRUE(eventually([&] { return folder_.exists("started"); }, 20s));
    EXPECT_EQ(folder_.read("started"),
              "1|GO|" + std::filesystem::current_path().string() + "|" + kHiddenShowCommand);
}

TEST_F(StartProgramHidden, AProgramThatIsNotThereIsReportedWithTheSystemsReason) {
    const std::string program = folder_.withSeparator() + "Absent.exe";
    try {
        startProgramHidden(kNoWindow, program + " ", "GO");
        FAIL() << "no failure raised";
    } catch (const Failure& failure) {
        // Both systems number "no such file" 2.
        EXPECT_EQ(std::string(failure.what()),
                  "Impossible de lancer \"" + program + "\". " + systemErrorText(2));
    }
}

}  // namespace
}  // namespace platform
