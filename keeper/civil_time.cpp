/*
 * Converts local date and time fields into a linear count of seconds, and parses "YYYY-MM-DD
 * hh:mm:ss" stamps into those fields. civilSeconds counts days from 1970-01-01 with the
 * days-from-civil method, then adds the time of day. parseTimeStamp checks the separators first,
 * then reads each fixed-width number with digits.
 */
#include "keeper/civil_time.h"

namespace keeper {
namespace {

// Howard Hinnant's days-from-civil: the number of days from 1970-01-01 to a date.
long long daysFromCivil(long long year, unsigned month, unsigned day) {
    // The year is made to start in March, so that a leap day falls last; February 2000 is counted
    // in year 1999.
    year -= month <= 2 ? 1 : 0;
    // Subtracting 399 makes the division round down for negative years, so every year falls in a
    // whole 400-year era.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // The day of the year is counted from March 1, with March as month 0. January is month 10, so
    // its first day is (1530 + 2) / 5 = 306.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Traced for 1970-01-01: era 4, year of era 369, day of year 306, day of era 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

// There is no bounds check: the caller must guarantee that at + count is within text. At most four
// digits are read, so the int cannot overflow.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

// No time zone is applied; the local fields are counted as if they were UTC. 1970-01-02 00:00:01
// gives 86401.
long long civilSeconds(const platform::LocalTime& time) {
    return daysFromCivil(time.year, static_cast<unsigned>(time.month),
                         static_cast<unsigned>(time.day)) *
               86400 +
           time.hour * 3600LL + time.minute * 60LL + time.second;
}

std::optional<platform::LocalTime> parseTimeStamp(std::string_view text) {
    constexpr std::string_view kShape = "0000-00-00 00:00:00";
    // Longer text is accepted; anything after the first 19 characters is ignored.
    if (text.size() < kShape.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        // A '0' in the shape marks a digit position, checked later by digits; every other position
        // must match the '-', ' ' or ':' exactly.
        if (kShape[i] != '0' && text[i] != kShape[i]) {
            return std::nullopt;
        }
    }
    const auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2), minute = digits(text, 14, 2),
               second = digits(text, 17, 2);
    // Only the month (1 to 12) and the day (1 to 31) are range-checked. The day is not checked
    // against the month's length, and hour, minute and second pass as read.
    if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 ||
        *day < 1 || *day > 31) {
        return std::nullopt;
    }
    return platform::LocalTime{*year, *month, *day, *hour, *minute, *second};
}

}  // namespace keeper
