/*
 * Converts between doubles and TW_FIX32: a fixed-point value reads as whole plus fraction over
 * 65536, and a double is scaled by 65536, rounded, and split into its high and low 16 bits.
 */
#include "twain/fix32.h"

#include <cmath>
#include <cstdint>

namespace twain {
namespace {

constexpr double kFractionUnit = 65536.0;
// 2^63: the first magnitude that no longer fits a signed 64-bit integer.
constexpr double kInt64Limit = 9223372036854775808.0;

bool fitsInt64(double value) {
    return value >= -kInt64Limit && value < kInt64Limit;
}

}  // namespace

double Fix32ToDouble(TW_FIX32 value) {
    return static_cast<double>(value.Whole) + static_cast<double>(value.Frac) / kFractionUnit;
}

TW_FIX32 DoubleToFix32(double value) {
    const double scaled = value * kFractionUnit;
    // Converting NaN, or a scaled value of magnitude 2^63 or more, to an integer is undefined, so
    // such values become zero.
    if (std::isnan(scaled) || !fitsInt64(scaled)) {
        return TW_FIX32{0, 0};
    }
    // The cast truncates toward zero, so adding ±0.5 rounds half away from zero; for example -0.25
    // scales to -16384 and gives whole -1 and fraction 0xC000.
    const double rounded = value >= 0.0 ? scaled + 0.5 : scaled - 0.5;
    const auto units = static_cast<std::uint64_t>(static_cast<std::int64_t>(rounded));
    return TW_FIX32{static_cast<std::int16_t>(static_cast<std::uint16_t>(units >> 16)),
                    static_cast<std::uint16_t>(units)};
}

}  // namespace twain
