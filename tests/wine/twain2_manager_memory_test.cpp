// The TWAIN 2 manager's memory functions against the client's containers, for the 64-bit
// build, through the real TWAINDSM.DLL in the system folder (the TWAIN Working Group's, which
// the Wine stage installs there). A TWAIN 2 source allocates the containers it returns with the
// manager's functions, and the client frees them with its own global memory functions, and the
// other way round for the containers the client sends: the two must be the same memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/dynamic_library.h"
#include "platform/global_memory.h"
#include "platform/win32/windows_api.h"
#include "twain/twain_constants.h"
#include "twain/twain_records.h"

namespace {

using namespace twain;

// The manager's entry points, as DAT_ENTRYPOINT hands them to a TWAIN 2 program.
constexpr std::uint16_t DAT_ENTRYPOINT = 0x0403;
constexpr std::uint32_t DF_APP2 = 0x20000000;

#pragma pack(push, 2)
struct TW_ENTRYPOINT {
    std::uint32_t Size;
    DSMENTRYPROC DSM_Entry;
    void*(TWAIN_CALL* DSM_MemAllocate)(std::uint32_t size);
    void(TWAIN_CALL* DSM_MemFree)(void* handle);
    void*(TWAIN_CALL* DSM_MemLock)(void* handle);
    void(TWAIN_CALL* DSM_MemUnlock)(void* handle);
};
#pragma pack(pop)

static_assert(offsetof(TW_ENTRYPOINT, DSM_Entry) == 4);
static_assert(sizeof(TW_ENTRYPOINT) == 4 + 5 * sizeof(void*));

class Twain2ManagerMemory : public ::testing::Test {
  protected:
    void SetUp() override {
#if !defined(_WIN64)
        GTEST_SKIP() << "the 32-bit build's manager is TWAIN_32.DLL, which has no entry points";
#endif
        const std::string path = platform::twainManagerPath();
        library_ = platform::loadLibraryQuietly(path);
        ASSERT_NE(library_, nullptr) << path;
        entry_ = reinterpret_cast<DSMENTRYPROC>(platform::findSymbol(library_, "DSM_Entry"));
        ASSERT_NE(entry_, nullptr);
        application_.Version.MajorNum = 1;
        application_.ProtocolMajor = 2;
        application_.ProtocolMinor = 4;
        application_.SupportedGroups = DG_CONTROL | DG_IMAGE | DF_APP2;
        std::strcpy(application_.ProductName, "Memory test");
        window_ =
            ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(entry_(&application_, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &window_),
                  TWRC_SUCCESS);
        opened_ = true;
        points_.Size = sizeof points_;
        ASSERT_EQ(entry_(&application_, nullptr, DG_CONTROL, DAT_ENTRYPOINT, MSG_GET, &points_),
                  TWRC_SUCCESS);
        ASSERT_NE(points_.DSM_MemAllocate, nullptr);
    }
    void TearDown() override {
        if (opened_) {
            entry_(&application_, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &window_);
        }
        if (window_ != nullptr) {
            ::DestroyWindow(window_);
        }
        platform::freeLibrary(library_);
    }

    platform::LibraryHandle library_ = nullptr;
    DSMENTRYPROC entry_ = nullptr;
    TW_IDENTITY application_{};
    HWND window_ = nullptr;
    bool opened_ = false;
    TW_ENTRYPOINT points_{};
};

TEST_F(Twain2ManagerMemory, AContainerTheManagerAllocatesIsTheClientsToReadAndFree) {
    void* const handle = points_.DSM_MemAllocate(64);
    ASSERT_NE(handle, nullptr);
    auto* const bytes = static_cast<std::uint8_t*>(points_.DSM_MemLock(handle));
    ASSERT_NE(bytes, nullptr);
    std::memset(bytes, 0x5A, 64);
    points_.DSM_MemUnlock(handle);
    EXPECT_GE(platform::globalSize(handle), 64U);
    const auto* const seen = static_cast<const std::uint8_t*>(platform::globalLock(handle));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen[0], 0x5A);
    EXPECT_EQ(seen[63], 0x5A);
    platform::globalUnlock(handle);
    platform::globalFree(handle);
}

TEST_F(Twain2ManagerMemory, AContainerTheClientAllocatesIsTheManagersToReadAndFree) {
    void* const handle = platform::globalAlloc(64);
    ASSERT_NE(handle, nullptr);
    auto* const bytes = static_cast<std::uint8_t*>(platform::globalLock(handle));
    ASSERT_NE(bytes, nullptr);
    bytes[10] = 0xA5;
    platform::globalUnlock(handle);
    const auto* const seen = static_cast<const std::uint8_t*>(points_.DSM_MemLock(handle));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen[10], 0xA5);
    EXPECT_EQ(seen[0], 0) << "zero-filled";
    points_.DSM_MemUnlock(handle);
    points_.DSM_MemFree(handle);
}

}  // namespace
