#pragma once
// TW_FIX32, the fixed-point number TWAIN uses for fractional values: a signed whole part and
// an unsigned fraction in 1/65536.

#include "twain/twain_records.h"

namespace twain {

double Fix32ToDouble(TW_FIX32 value);

// Rounds half away from zero to the nearest 1/65536. Bits above the 32 of the fixed-point value
// are dropped, so a value outside the range of the whole part wraps; a value that is not a
// number or too large for a 64-bit count of 1/65536 becomes 0.
TW_FIX32 DoubleToFix32(double value);

}  // namespace twain
