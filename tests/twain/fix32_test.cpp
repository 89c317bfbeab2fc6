/*
 * Tests the conversions between double and TW_FIX32, a signed 16-bit whole part plus an unsigned
 * 16-bit fraction in units of 1/65536. DoubleToFix32 is checked for plain values, rounding,
 * wrapping and out-of-range input through one parameterized test. Fix32ToDouble is checked on
 * single values and on a round trip.
 */
#include "twain/fix32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>

#include "case_name.h"

namespace twain {
namespace {

// A value and the whole part and fraction it must give; frac counts upward from whole, so -0.5 is
// whole -1 plus 32768/65536.
struct ToFix32Case {
    double value;
    std::int16_t whole;
    std::uint16_t frac;
};

// Shown by GoogleTest and CTest in place of the case's bytes.
void PrintTo(const ToFix32Case& c, std::ostream* out) {
    // Signs spelt out: a case name keeps letters and digits only.
    *out << (std::signbit(c.value) ? "minus " : "") << std::fabs(c.value) << " gives "
         << (c.whole < 0 ? "minus " : "") << std::abs(c.whole) << " " << c.frac;
}

class DoubleToFix32Test : public testing::TestWithParam<ToFix32Case> {};

TEST_P(DoubleToFix32Test, GivesWholeAndFraction) {
    const ToFix32Case& c = GetParam();
    const TW_FIX32 fixed = DoubleToFix32(c.value);
    EXPECT_EQ(fixed.Whole, c.whole) << c.value;
    EXPECT_EQ(fixed.Frac, c.frac) << c.value;
}

// One TW_FIX32 step. -0.5 × kUnit rounds away from zero to -1/65536, which is whole -1 and frac
// 65535.
constexpr double kUnit = 1.0 / 65536.0;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// 2.2 × 65536 = 144179.2 rounds to 144179, which is whole 2 and frac 144179 - 131072 = 13107. In
// the wrapping cases (2^47 - 1) × 65536 still fits a signed 64-bit count, and its low 32 bits give
// whole -1. 2^47 reaches 2^63, which does not fit, so it reads 0.
INSTANTIATE_TEST_SUITE_P(Examples, DoubleToFix32Test,
                         testing::Values(ToFix32Case{1.0, 1, 0}, ToFix32Case{2.2, 2, 13107},
                                         ToFix32Case{-0.5, -1, 32768}, ToFix32Case{-1.0, -1, 0},
                                         ToFix32Case{300.0, 300, 0}, ToFix32Case{0.0, 0, 0}),
                         testing_support::PrintedCaseName());

// Half a unit rounds away from zero; a little less rounds towards it.
INSTANTIATE_TEST_SUITE_P(Rounding, DoubleToFix32Test,
                         testing::Values(ToFix32Case{0.5 * kUnit, 0, 1},
                                         ToFix32Case{0.49 * kUnit, 0, 0},
                                         ToFix32Case{-0.5 * kUnit, -1, 65535},
                                         ToFix32Case{-0.49 * kUnit, 0, 0},
                                         ToFix32Case{1.0 - 0.5 * kUnit, 1, 0}),
                         testing_support::PrintedCaseName());

// Bits above 31 are dropped, so the whole part wraps.
INSTANTIATE_TEST_SUITE_P(
    Wrapping, DoubleToFix32Test,
    testing::Values(ToFix32Case{32767.0, 32767, 0}, ToFix32Case{32768.0, -32768, 0},
                    ToFix32Case{65536.0, 0, 0}, ToFix32Case{65537.25, 1, 16384},
                    ToFix32Case{-32769.0, 32767, 0}, ToFix32Case{140737488355327.0, -1, 0}),
    testing_support::PrintedCaseName());

// Not a number, or too large for a 64-bit count of 1/65536: zero.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, DoubleToFix32Test,
    testing::Values(ToFix32Case{std::numeric_limits<double>::quiet_NaN(), 0, 0},
                    ToFix32Case{kInfinity, 0, 0}, ToFix32Case{-kInfinity, 0, 0},
                    ToFix32Case{140737488355328.0, 0, 0}, ToFix32Case{1e300, 0, 0},
                    ToFix32Case{-1e300, 0, 0}),
    testing_support::PrintedCaseName());

// The fraction always adds to the signed whole part, so {-1, 32768} is -1 + 0.5 = -0.5, and
// {-32768, 65535} lies just above -32768.
TEST(Fix32ToDoubleTest, AddsTheUnsignedFractionToTheSignedWhole) {
    struct Case {
        TW_FIX32 fixed;
        double expected;
    };
    const Case cases[] = {
        {{2, 13107}, 2.19999694824218750},
        {{-1, 32768}, -0.5},
        {{-1, 0}, -1.0},
        {{-32768, 65535}, -32768.0 + 65535.0 / 65536.0},
        {{32767, 65535}, 32767.0 + 65535.0 / 65536.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fix32ToDouble(c.fixed), c.expected)
            << c.fixed.Whole << " + " << c.fixed.Frac << "/65536";
    }
}

TEST(Fix32ToDoubleTest, TwoPointTwoReadsBackAsItsNearestFix32) {
    // The round trip lands on 2 + 13107/65536 = 2.19999694824218750, not on 2.2.
    EXPECT_EQ(Fix32ToDouble(DoubleToFix32(2.2)), 2.19999694824218750);
}

}  // namespace
}  // namespace twain
