// The local time on POSIX comes from the process's clock, which a test may replace.

#include "platform/local_time.h"

#include "platform/posix/clock.h"

namespace platform {

LocalTime localTime() {
    return posix::clock().localTime();
}

}  // namespace platform
