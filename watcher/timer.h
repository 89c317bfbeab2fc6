#pragma once
// A window timer with an interval, an enabled flag and a handler. Stopping it discards the
// running interval; starting it begins a full one; expiries are never queued up.

#include <cstdint>
#include <functional>

#include "platform/window_timer.h"

namespace watcher {

class TTimer {
  public:
    // Created enabled: the first interval starts running at once.
    TTimer(std::uint32_t intervalMs, std::function<void()> onTimer);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return enabled_; }
    // Raises OutOfResources "Pas assez de timers disponibles" when the platform refuses a timer.
    void SetEnabled(bool enabled);

    std::uint32_t Interval() const { return intervalMs_; }
    void SetInterval(std::uint32_t intervalMs);

  private:
    static void expired(void* self);
    void start();
    void stop();

    std::uint32_t intervalMs_;
    bool enabled_ = false;
    platform::TimerId id_ = 0;
    std::function<void()> onTimer_;
};

}  // namespace watcher
