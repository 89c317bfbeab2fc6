#pragma once
// A clock for the POSIX message queue that jumps to each deadline instead of sleeping.

#include <stdexcept>

#include "platform/posix/clock.h"

namespace testing_support {

class FakeClock final : public platform::posix::Clock {
  public:
    FakeClock() { platform::posix::installClock(this); }
    ~FakeClock() override { platform::posix::installClock(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::int64_t nowMs() override { return now_; }
    void waitUntil(std::int64_t deadlineMs, int) override {
        if (deadlineMs == platform::posix::kNoDeadline) {
            throw std::logic_error("the message loop would wait for ever");
        }
        if (deadlineMs > now_) {
            now_ = deadlineMs;
        }
    }
    void advance(std::int64_t ms) { now_ += ms; }

  private:
    std::int64_t now_ = 1'000'000;
};

}  // namespace testing_support
