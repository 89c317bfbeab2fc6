// The real watcher on a source that unmasks floating-point exceptions inside its capability
// calls while it holds TW_FIX32 capabilities. The watcher's own floating-point work after the
// refresh (its TW_FIX32 conversions among it) must not die of SIGFPE, and the control words must
// be as they were before the tick. Each case runs in a child process, where SIGFPE can only
// fail the case.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "running_watcher.h"
#include "tools/simscanner/sim_harness.h"
#include "twain/fix32.h"

#if defined(__i386__) || defined(__x86_64__)
#include "platform/x86_floating_point_state.h"

namespace {

using testing_support::RunningWatcher;

constexpr int kStateChanged = 3;

std::string scannerUnmasking(const std::string& which) {
    return simscanner::sourceSection(
        testing_support::kWatchedSource,
        "paper = paper\n"
        "cap ICAP_UNITS = enumeration uint16 : 0 1 2\n"
        "cap ICAP_PIXELTYPE = enumeration uint16 : 0 1 2\n"
        "cap ICAP_XRESOLUTION = range fix32 50 1200 0.5 300 300\n"
        "cap ICAP_YRESOLUTION = enumeration fix32 current=1 : 150 300.25 600\n"
        "cap ICAP_GAMMA = onevalue fix32 2.2\n"
        "cap ICAP_BRIGHTNESS = range fix32 -1000 1000 0.1 0 0\n"
        "get * = fpunmask " +
            which + "\n");
}

// Inexact on purpose: 2.2 has no exact TW_FIX32, and a third no exact double.
void convertAsTheWatcherDoes() {
    volatile double gamma = 2.2;
    const twain::TW_FIX32 fixed = twain::DoubleToFix32(gamma);
    volatile double back = twain::Fix32ToDouble(fixed);
    volatile double third = back / 3.0;
    (void)third;
}

// A tick with paper, then the watcher's own conversions; exits kStateChanged when either control
// word differs from before the tick.
[[noreturn]] void tickAndConvert(const std::string& which) {
    const std::uint16_t x87Before = platform::x86::x87ControlWord();
    const std::uint32_t sseBefore = platform::x86::sseControlStatus() & platform::x86::kSseControl;
    {
        RunningWatcher watcher(scannerUnmasking(which));
        watcher.scanner().setPaper(true);
        watcher.tick();
        convertAsTheWatcherDoes();
        const bool same =
            platform::x86::x87ControlWord() == x87Before &&
            (platform::x86::sseControlStatus() & platform::x86::kSseControl) == sseBefore;
        if (!same) {
            std::_Exit(kStateChanged);
        }
    }
    std::_Exit(0);
}

class DriverUnmaskingExceptions : public ::testing::TestWithParam<const char*> {};

TEST_P(DriverUnmaskingExceptions, LeavesTheWatcherItsOwnFloatingPointState) {
    EXPECT_EXIT(tickAndConvert(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Watcher, DriverUnmaskingExceptions,
                         ::testing::Values("sse", "x87", "all"));

}  // namespace

#endif
