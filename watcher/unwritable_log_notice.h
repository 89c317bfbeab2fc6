#pragma once
// A folder that takes no step log: the failure is said once on standard error, not at every
// tick, and said again only after a step log was written in between.

#include <string_view>

namespace watcher {

class UnwritableLogNotice {
  public:
    // A step log was written: a later failure starts a new streak. A streak that was reported is
    // said to have ended with `endMessage`, when one is given.
    void ended(std::string_view endMessage = {});
    // No step log could be written, not even the failure's own: the first failure of a streak is
    // reported, without waiting on standard error.
    void failed(std::string_view message);

  private:
    bool reported_ = false;
};

}  // namespace watcher
