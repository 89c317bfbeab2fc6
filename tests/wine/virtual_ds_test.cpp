// The Windows data source, quorvel-virtual.ds, loaded as a manager loads it and called through
// its DS_Entry: a call configured to unmask floating-point exceptions leaves them unmasked, the
// client's guard around the call gives the caller its state back, and a crashing call is a
// real access violation.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dynamic_library.h"
#include "platform/floating_point.h"
#include "platform/global_memory.h"
#include "platform/program_folder.h"
#include "platform/x86_floating_point_state.h"
#include "temp_folder.h"
#include "tools/simscanner/config_loader.h"
#include "twain/twain_constants.h"
#include "twain/twain_records.h"

namespace {

using namespace twain;
namespace x86 = platform::x86;

using DsEntry = std::uint16_t(TWAIN_CALL*)(TW_IDENTITY*, std::uint32_t, std::uint16_t,
                                           std::uint16_t, void*);

struct ControlWords {
    std::uint16_t x87;
    std::uint32_t sse;  // the control part only

    static ControlWords now() {
        return {x86::x87ControlWord(), x86::sseControlStatus() & x86::kSseControl};
    }
};

// The library, loaded once for the whole program as a manager keeps it; each test gives it a
// configuration of its own and opens the source on it.
class VirtualDataSource : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        library_ = platform::loadLibraryQuietly(platform::programFolder() + "quorvel-virtual.ds");
        entry_ = reinterpret_cast<DsEntry>(platform::findSymbol(library_, "DS_Entry"));
    }
    static void TearDownTestSuite() { platform::freeLibrary(library_); }

    void TearDown() override {
        TW_IDENTITY identity{};
        call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &identity);
        ::_putenv_s(simscanner::kConfigVariable, "");
    }

    // Opens the source on "[source]" with these lines.
    void open(const std::string& lines) {
        ASSERT_NE(entry_, nullptr) << "quorvel-virtual.ds beside the test";
        folder_.write("sim.conf",
                      "[source]\nProductName = Model X100\n"
                      "cap CAP_FEEDERLOADED = onevalue bool 1\n" +
                          lines);
        ::_putenv_s(simscanner::kConfigVariable, (folder_.path() / "sim.conf").string().c_str());
        TW_IDENTITY identity{};
        ASSERT_EQ(call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &identity), TWRC_SUCCESS);
    }

    static std::uint16_t call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data) {
        TW_IDENTITY application{};
        return entry_(&application, dg, dat, msg, data);
    }

    static std::uint16_t readFeeder() {
        TW_CAPABILITY request{CAP_FEEDERLOADED, TWON_DONTCARE16, nullptr};
        const std::uint16_t returnCode = call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &request);
        if (request.hContainer != nullptr) {
            platform::globalFree(request.hContainer);
        }
        return returnCode;
    }

    testing_support::TempFolder folder_;
    static platform::LibraryHandle library_;
    static DsEntry entry_;
};

platform::LibraryHandle VirtualDataSource::library_ = nullptr;
DsEntry VirtualDataSource::entry_ = nullptr;

struct UnmaskCase {
    const char* action;
    std::uint16_t x87Masks;  // the x87 exception masks left set after a raw call
    std::uint32_t sseMasks;  // the MXCSR exception masks left set
};

class UnmaskingCall : public VirtualDataSource, public ::testing::WithParamInterface<UnmaskCase> {};

TEST_P(UnmaskingCall, LeavesTheMasksAsItSaysWithoutAGuardAndAsTheyWereWithOne) {
    open(std::string("get CAP_FEEDERLOADED = fpunmask ") + GetParam().action + "\n");
    const ControlWords before = ControlWords::now();

    const std::uint16_t rawResult = readFeeder();
    const ControlWords raw = ControlWords::now();
    x86::setX87ControlWord(before.x87);
    x86::setSseControlStatus(before.sse);

    std::uint16_t guardedResult = TWRC_FAILURE;
    {
        platform::FloatingPointExceptionsMasked masked;
        guardedResult = readFeeder();
    }
    const ControlWords guarded = ControlWords::now();
    x86::setX87ControlWord(before.x87);
    x86::setSseControlStatus(before.sse);

    EXPECT_EQ(rawResult, TWRC_SUCCESS);
    EXPECT_EQ(raw.x87 & x86::kX87ExceptionMasks, GetParam().x87Masks);
    EXPECT_EQ(raw.sse & x86::kSseExceptionMasks, GetParam().sseMasks);
    EXPECT_EQ(guardedResult, TWRC_SUCCESS);
    EXPECT_EQ(guarded.x87, before.x87);
    EXPECT_EQ(guarded.sse, before.sse);
}

INSTANTIATE_TEST_SUITE_P(VirtualDataSource, UnmaskingCall,
                         ::testing::Values(UnmaskCase{"sse", x86::kX87ExceptionMasks, 0},
                                           UnmaskCase{"x87", 0, x86::kSseExceptionMasks},
                                           UnmaskCase{"all", 0, 0}));

// A crash inside DS_Entry, caught by a vectored handler that sends the thread back here. The
// frames it jumps over are the data source's; what they held is lost, which a test can afford.
void* jumpBuffer[5];
volatile DWORD caughtCode = 0;

[[noreturn]] void jumpBack() {
    __builtin_longjmp(jumpBuffer, 1);
}

LONG CALLBACK catchAccessViolation(EXCEPTION_POINTERS* info) {
    if (info->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    caughtCode = info->ExceptionRecord->ExceptionCode;
#if defined(_WIN64)
    info->ContextRecord->Rip = reinterpret_cast<DWORD64>(&jumpBack);
#else
    info->ContextRecord->Eip = reinterpret_cast<DWORD>(&jumpBack);
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

TEST_F(VirtualDataSource, ACrashingCallRaisesAnAccessViolation) {
    open("get CAP_FEEDERLOADED = crash\n");
    caughtCode = 0;
    void* const handler = ::AddVectoredExceptionHandler(1, catchAccessViolation);
    volatile bool returned = false;
    if (__builtin_setjmp(jumpBuffer) == 0) {
        readFeeder();
        returned = true;
    }
    ::RemoveVectoredExceptionHandler(handler);
    EXPECT_FALSE(returned);
    EXPECT_EQ(caughtCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
}

}  // namespace

// The TWAIN 2 manager loads and frees every source several times per tick, for months: a load
// must give back all it took, thread-local storage slots included, or the process can no longer
// load it after a thousand or so. The loop does what the manager does with each load (identity,
// open, the feeder, close), then a load after them still reads the feeder.
class RepeatedLoads : public ::testing::TestWithParam<const char*> {};

TEST_P(RepeatedLoads, TwoThousandLoadsAndFreesLeaveTheSourceLoadable) {
    testing_support::TempFolder folder;
    folder.write("sim.conf", std::string("[source]\nProductName = Model X100\n"
                                         "cap CAP_FEEDERLOADED = onevalue bool 1\n") +
                                 GetParam());
    ::_putenv_s(simscanner::kConfigVariable, (folder.path() / "sim.conf").string().c_str());
    const std::string path = platform::programFolder() + "quorvel-virtual.ds";
    auto loadAndRead = [&path](std::uint16_t& feederReturnCode) {
        const platform::LibraryHandle library = platform::loadLibraryQuietly(path);
        if (library == nullptr) {
            return false;
        }
        const auto entry = reinterpret_cast<DsEntry>(platform::findSymbol(library, "DS_Entry"));
        TW_IDENTITY application{};
        TW_IDENTITY identity{};
        entry(&application, DG_CONTROL, DAT_IDENTITY, MSG_GET, &identity);
        entry(&application, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &identity);
        TW_CAPABILITY request{CAP_FEEDERLOADED, TWON_DONTCARE16, nullptr};
        feederReturnCode = entry(&application, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &request);
        if (request.hContainer != nullptr) {
            platform::globalFree(request.hContainer);
        }
        entry(&application, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &identity);
        platform::freeLibrary(library);
        return true;
    };
    constexpr int kLoads = 2000;
    int loaded = 0;
    std::uint16_t feeder = TWRC_FAILURE;
    while (loaded < kLoads && loadAndRead(feeder)) {
        ++loaded;
    }
    EXPECT_EQ(loaded, kLoads) << "load " << loaded + 1 << " failed: " << ::GetLastError();
    feeder = TWRC_FAILURE;
    EXPECT_TRUE(loadAndRead(feeder));
    ::_putenv_s(simscanner::kConfigVariable, "");
}

// A read the source answers, and one that throws inside the source, which catches it.
INSTANTIATE_TEST_SUITE_P(VirtualDataSource, RepeatedLoads,
                         ::testing::Values("", "get CAP_FEEDERLOADED = throw std\n"));
