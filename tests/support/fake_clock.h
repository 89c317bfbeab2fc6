#pragma once
// Time for the message loop that passes only when the loop waits (each wait jumps to its
// deadline) or when a test moves it on. The time of day that names the step logs follows the
// same time, from a chosen start, so that a day of ticks takes no real time and leaves the names
// a real day would.

#include <cstdint>
#include <stdexcept>

#include "platform/local_time.h"
#include "platform/posix/clock.h"

namespace testing_support {

class FakeClock final : public platform::posix::Clock {
  public:
    explicit FakeClock(int startSecondOfDay = 8 * 3600) : startSecond_(startSecondOfDay) {
        platform::posix::installClock(this);
    }
    ~FakeClock() override { platform::posix::installClock(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::int64_t nowMs() override { return nowMs_; }
    void waitUntil(std::int64_t deadlineMs, int) override {
        if (deadlineMs == platform::posix::kNoDeadline) {
            throw std::logic_error("the message loop would wait for ever");
        }
        if (deadlineMs > nowMs_) {
            nowMs_ = deadlineMs;
        }
    }
    // A day on from the start, the date moves on; only the time of day matters here.
    platform::LocalTime localTime() override {
        const std::int64_t seconds = startSecond_ + nowMs_ / 1000;
        const auto ofDay = static_cast<int>(seconds % 86400);
        return platform::LocalTime{
            2026,      1, 1 + static_cast<int>(seconds / 86400 % 28), ofDay / 3600, ofDay / 60 % 60,
            ofDay % 60};
    }

    // Time passing outside any wait, as a slow call takes it.
    void advance(std::int64_t ms) { nowMs_ += ms; }
    std::int64_t elapsedMs() const { return nowMs_; }

  private:
    int startSecond_;
    std::int64_t nowMs_ = 0;
};

}  // namespace testing_support
