#pragma once
// A fault that lasts for many ticks (a folder that takes no step log, a missing manager) is said
// once on standard error, not at every tick, and said again only after it ended in between.

#include <string_view>

namespace watcher {

class StreakNotice {
  public:
    // The fault is gone: a later one starts a new streak. A streak that was reported is said to
    // have ended with `endMessage`, when one is given.
    void ended(std::string_view endMessage = {});
    // The fault happened: the first one of a streak is reported, without waiting on standard
    // error.
    void failed(std::string_view message);

  private:
    bool reported_ = false;
};

}  // namespace watcher
