// The bridge over SANE's stock configuration, as a machine with libsane installed has it: all its
// backends, many of which open USB. Its own process, since libsane reads its configuration
// folder once per process and the other SANE tests point it at the fake backend. Skipped where
// the machine has no stock configuration.

#include <gtest/gtest.h>

#include <filesystem>

#include "loaded_bridge.h"
#include "temp_folder.h"
#include "twain/twain_constants.h"

// SANE's own backends keep memory that sane_exit never frees, and unload their code before the
// process ends, so that no suppression can name them. The bridge's own leaks are looked for by
// the tests over the fake backend; here, in the sanitizer build, leak checking is off.
extern "C" int __lsan_is_turned_off() {
    return 1;
}

namespace {

using namespace twain;
using testing_support::LoadedBridge;
using testing_support::TempFolder;

std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// One listing as a manager that loads its sources anew at each opening makes it: load, the
// identity (a device scan of every backend), unload.
void listOnce(const std::string& path) {
    LoadedBridge bridge(path);
    ASSERT_TRUE(bridge.loaded());
    TW_IDENTITY program{};
    TW_IDENTITY source{};
    bridge.identity(program, MSG_GET, source);
}

// One bracket through a copy named after a USB device: load, open (off-line here, as no such
// scanner is attached; sane_open still starts the backend's USB handling), close, unload.
void openAndCloseOnce(const std::string& path) {
    LoadedBridge bridge(path);
    ASSERT_TRUE(bridge.loaded());
    TW_IDENTITY program{};
    TW_IDENTITY source{};
    ASSERT_EQ(bridge.identity(program, MSG_GET, source), TWRC_SUCCESS);
    ASSERT_EQ(bridge.identity(program, MSG_OPENDS, source), TWRC_SUCCESS);
    EXPECT_EQ(bridge.identity(program, MSG_CLOSEDS, source), TWRC_SUCCESS);
}

class StockSane : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists("/etc/sane.d/dll.conf")) {
            GTEST_SKIP() << "no stock SANE configuration on this machine";
        }
        ::unsetenv("SANE_CONFIG_DIR");
        std::filesystem::copy_file(QUORVEL_SANE_DS, path());
    }
    std::string path() const { return (folder_.path() / GetParam()).string(); }

    const TempFolder folder_;
};

// The first bracket loads for good what stays (libsane, and what it keeps); those after it
// leave nothing open.
TEST_P(StockSane, BracketsLeaveNoDescriptorOpen) {
    const bool named = std::string(GetParam()) != "quorvel-sane.ds";
    const auto bracket = named ? openAndCloseOnce : listOnce;
    bracket(path());
    const std::size_t before = openDescriptors();
    for (int again = 0; again < 2; ++again) {
        bracket(path());
    }
    EXPECT_EQ(openDescriptors(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Bridge, StockSane,
    ::testing::Values("quorvel-sane.ds",
                      "quorvel-sane@Fujitsu@fi-7160@fujitsu%3Alibusb%3A001%3A002.ds"),
    [](const ::testing::TestParamInfo<const char*>& param) {
        return param.index == 0 ? std::string("DefaultFileListing")
                                : std::string("NamedCopyOpenAndClose");
    });

}  // namespace
