// The floating-point guard around a driver call, on the x86 control registers themselves: all
// six exceptions masked in the x87 control word and in MXCSR while it lives, and everything a
// driver changed there (masks, rounding, precision, flush-to-zero, denormals-are-zero, pending
// exceptions) undone after, also when an exception passes through. Runs natively and, built
// for Windows, under Wine.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "platform/floating_point.h"

#if defined(__i386__) || defined(__x86_64__)
#include "platform/x86_floating_point_state.h"

namespace platform {
namespace {

using x86::kSseControl;
using x86::kSseExceptionMasks;
using x86::kX87ExceptionMasks;

constexpr std::uint16_t kX87DivideByZeroMask = 0x0004;
constexpr std::uint16_t kX87RoundTowardZero = 0x0C00;
constexpr std::uint16_t kX87Precision = 0x0300;
constexpr std::uint32_t kSseDivideByZeroMask = 0x0200;
constexpr std::uint32_t kSseRoundDown = 0x2000;
constexpr std::uint32_t kSseRounding = 0x6000;
constexpr std::uint32_t kSseFlushToZero = 0x8000;
constexpr std::uint32_t kSseDenormalsAreZero = 0x0040;

struct ControlWords {
    std::uint16_t x87;
    std::uint32_t sse;  // the control part only

    static ControlWords now() {
        return {x86::x87ControlWord(), x86::sseControlStatus() & kSseControl};
    }
    friend bool operator==(const ControlWords&, const ControlWords&) = default;
};

std::ostream& operator<<(std::ostream& out, const ControlWords& words) {
    return out << std::hex << "x87 " << words.x87 << ", MXCSR " << words.sse;
}

// A caller whose state is not the default one: division by zero unmasked in both registers,
// MXCSR rounding down. The test's own state comes back at the end.
class FloatingPointGuard : public ::testing::Test {
  protected:
    void SetUp() override {
        x86::setX87ControlWord(static_cast<std::uint16_t>(original_.x87 & ~kX87DivideByZeroMask));
        x86::setSseControlStatus((originalSse_ & ~kSseDivideByZeroMask & ~kSseRounding) |
                                 kSseRoundDown);
        caller_ = ControlWords::now();
    }
    void TearDown() override {
        x86::setX87ControlWord(original_.x87);
        x86::setSseControlStatus(originalSse_);
    }

    const ControlWords original_ = ControlWords::now();
    const std::uint32_t originalSse_ = x86::sseControlStatus();
    ControlWords caller_{};
};

// What the worst drivers do: leave an inexact result pending, unmask everything, round toward
// zero at single precision, flush denormals to zero.
void misbehaveAsADriver() {
    volatile double third = 1.0;
    third = third / 3.0;
    const auto x87 = static_cast<std::uint16_t>(
        (x86::x87ControlWord() & ~kX87ExceptionMasks & ~kX87Precision) | kX87RoundTowardZero);
    const std::uint32_t sse = (x86::sseControlStatus() & ~kSseExceptionMasks) | kSseRounding |
                              kSseFlushToZero | kSseDenormalsAreZero;
    asm volatile("fldcw %0" : : "m"(x87));
    x86::setSseControlStatus(sse);
}

// An inexact operation: it traps if the precision exception is unmasked.
double inexactThird() {
    volatile double one = 1.0;
    return one / 3.0;
}

TEST_F(FloatingPointGuard, MasksEverySixExceptionsInBothRegistersAndNothingElse) {
    ControlWords inside{};
    {
        FloatingPointExceptionsMasked masked;
        inside = ControlWords::now();
    }
    EXPECT_EQ(inside, (ControlWords{static_cast<std::uint16_t>(caller_.x87 | kX87ExceptionMasks),
                                    caller_.sse | kSseExceptionMasks}));
    EXPECT_EQ(ControlWords::now(), caller_);
}

TEST_F(FloatingPointGuard, UndoesEverythingADriverChanged) {
    {
        FloatingPointExceptionsMasked masked;
        misbehaveAsADriver();
    }
    const ControlWords after = ControlWords::now();
    EXPECT_EQ(after, caller_);
    EXPECT_GT(inexactThird(), 0.0);  // no pending exception left to trap
}

TEST_F(FloatingPointGuard, UndoesEverythingADriverChangedWhenItThrows) {
    try {
        FloatingPointExceptionsMasked masked;
        misbehaveAsADriver();
        throw std::runtime_error("from the driver");
    } catch (const std::runtime_error&) {
    }
    const ControlWords after = ControlWords::now();
    EXPECT_EQ(after, caller_);
    EXPECT_GT(inexactThird(), 0.0);
}

// The sticky flags of the caller's own work survive a driver call that changes nothing.
TEST_F(FloatingPointGuard, LeavesAQuietCallsStateAlone) {
    inexactThird();
    const std::uint32_t flagsBefore = x86::sseControlStatus() & ~kSseControl;
    { FloatingPointExceptionsMasked masked; }
    EXPECT_EQ(ControlWords::now(), caller_);
    EXPECT_EQ(x86::sseControlStatus() & ~kSseControl, flagsBefore);
}

}  // namespace
}  // namespace platform

#endif
