#pragma once
// One line on standard error when a fault starts and one when it ends, however many ticks it
// lasts; a different fault in its place ends the first and starts its own streak.

#include <optional>

#include "watcher/feeder_fault.h"

namespace watcher {

class FaultStreak {
  public:
    // What this tick learned: a fault, no fault (an empty message), or nothing at all
    // (std::nullopt), which leaves the streak as it is.
    void update(const std::optional<FeederFault>& fault);

  private:
    FeederFault current_;
};

}  // namespace watcher
