#pragma once
// Local times as plain counts of seconds, to tell ages and intervals between the keeper's log
// lines, the step logs' times and the clock. A daylight-saving change shifts an age by its hour
// for as long as the times compared lie on both sides of it.

#include <optional>
#include <string_view>

#include "platform/local_time.h"

namespace keeper {

// Days since 1970-01-01 of the Gregorian calendar times 86,400, plus the time of day.
long long civilSeconds(const platform::LocalTime& time);

// "YYYY-MM-DD HH:MM:SS", as the keeper's log lines start; none for anything else.
std::optional<platform::LocalTime> parseTimeStamp(std::string_view text);

}  // namespace keeper
