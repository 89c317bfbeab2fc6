#pragma once

namespace platform {

struct LocalTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// The machine's local time, read anew at each call.
LocalTime localTime();

}  // namespace platform
