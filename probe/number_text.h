#pragma once
// Numbers and clock times as the probe prints them, in text and in JSON alike.

#include <string>

#include "platform/local_time.h"

namespace probe {

// At most four decimals, without trailing zeros and whatever the user's locale: 300, 2.2,
// -0.5. TW_FIX32 values carry no more precision than a person needs to read.
std::string numberText(double value);

// HH:MM:SS on the 24-hour clock.
std::string clockText(const platform::LocalTime& time);

}  // namespace probe
