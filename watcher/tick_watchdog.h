#pragma once
// What ends a tick that cannot end by itself. A tick that has not finished after its limit (a
// call into the scanner driver that never returns), or a crash inside a tick (Windows), leaves
// a failure step log for the tick's current step, one line on standard error, and ends the
// process at once with its exit code, so that the keeper starts the watcher again.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/tick_watchdog.h"

namespace watcher {

inline constexpr std::chrono::seconds kDefaultTickLimit{300};
inline constexpr const char* kTickLimitVariable = "QUORVEL_TICK_LIMIT_S";

// The limit an environment value sets: a positive whole number of seconds. Otherwise the
// default, and `complaint` says why (empty when the value is unset or good).
std::chrono::seconds tickLimitFrom(const char* value, std::string& complaint);

// Arms the watchdog for one tick and disarms it at its end; the tick's `step` is read when the
// tick has to end in failure.
class TickWatchdog {
  public:
    explicit TickWatchdog(std::function<std::string()> programFolder);

    class Guard {
      public:
        Guard(TickWatchdog& watchdog, const std::int32_t& step);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

      private:
        TickWatchdog& watchdog_;
        bool armed_ = false;
    };

  private:
    std::function<std::string()> programFolder_;
    std::chrono::seconds limit_;
    platform::TickWatchdog deadline_;
};

// The crash handler of the process: the failure line for the tick in progress, if any, then
// the end with kExitDriverCrash.
void endOnCrash(std::string_view description);

}  // namespace watcher
