#pragma once
// How long a watcher ran, as its "ended ... after N s" line says it: the difference of the two
// log lines' own timestamps, so that a reader who subtracts them finds the same number.

#include <chrono>

#include "platform/local_time.h"

namespace keeper {

// `measured` is the steady clock's time between the two lines. The timestamps' difference is
// taken when it agrees with it within a second, which truncation to whole seconds makes it
// differ by; a clock set or a daylight-saving change in between leaves the measured time. A run
// that ended within its starting second keeps the measured milliseconds ("less than 1 s").
std::chrono::milliseconds loggedRunTime(const platform::LocalTime& started,
                                        const platform::LocalTime& ended,
                                        std::chrono::milliseconds measured);

}  // namespace keeper
