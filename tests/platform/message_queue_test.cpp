// The thread's message queue and window timers on the real clock, on every backend. Intervals
// are short and every wait has a generous limit: nothing here measures time.

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/message_queue.h"
#include "platform/window_timer.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

void count(void* counter) {
    ++*static_cast<int*>(counter);
}

void fail(void*) {
    throw std::runtime_error("from the timer");
}

class RealMessageQueue : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const TimerId id : timers_) {
            killTimer(id);
        }
        Message message;
        while (peekMessage(message)) {
        }
    }

    TimerId startTimer(std::uint32_t intervalMs, TimerCallback callback, void* context) {
        const TimerId id = setTimer(intervalMs, callback, context);
        timers_.push_back(id);
        return id;
    }

    // Takes messages until one of `kind` comes, or gives up after a long while.
    bool takeUntil(Message::Kind kind, Message& message) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (peekMessage(message) && message.kind == kind) {
                return true;
            }
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    std::vector<TimerId> timers_;
};

TEST_F(RealMessageQueue, AQuitRequestCarriesItsCode) {
    postQuitMessage(7);
    Message message;
    ASSERT_TRUE(takeUntil(Message::Kind::Quit, message));
    EXPECT_EQ(message.wParam, 7);
}

TEST_F(RealMessageQueue, AnExpiredTimerYieldsOneMessageThatCallsItsCallbackWhenDispatched) {
    int ticks = 0;
    const TimerId id = startTimer(20, count, &ticks);
    ASSERT_NE(id, 0U);
    Message message;
    ASSERT_TRUE(takeUntil(Message::Kind::Timer, message));
    EXPECT_EQ(static_cast<TimerId>(message.wParam), id);
    EXPECT_EQ(ticks, 0) << "taking a message does not call the callback";
    dispatchMessage(message);
    EXPECT_EQ(ticks, 1);
}

TEST_F(RealMessageQueue, WaitingBlocksUntilATimerExpires) {
    int ticks = 0;
    const TimerId id = startTimer(30, count, &ticks);
    Message message = waitMessage();
    while (message.kind != Message::Kind::Timer) {
        message = waitMessage();
    }
    EXPECT_EQ(static_cast<TimerId>(message.wParam), id);
}

TEST_F(RealMessageQueue, ExpiriesThatPassUnnoticedAreNotQueuedUp) {
    int ticks = 0;
    const TimerId id = startTimer(300, count, &ticks);
    std::this_thread::sleep_for(1000ms);  // three expiries pass while nobody takes messages
    Message message;
    ASSERT_TRUE(takeUntil(Message::Kind::Timer, message));
    EXPECT_EQ(static_cast<TimerId>(message.wParam), id);
    // The next expiry is a full interval away; nothing else waits for this timer now.
    while (peekMessage(message)) {
        EXPECT_NE(message.kind, Message::Kind::Timer);
    }
}

TEST_F(RealMessageQueue, AKilledTimersMessageTakenBeforehandCallsNothing) {
    int ticks = 0;
    const TimerId id = startTimer(20, count, &ticks);
    Message message;
    ASSERT_TRUE(takeUntil(Message::Kind::Timer, message));
    killTimer(id);
    dispatchMessage(message);
    EXPECT_EQ(ticks, 0);
    killTimer(id);  // a second time, and an id never given, are ignored
    killTimer(id + 1000);
}

TEST_F(RealMessageQueue, AFailureOfATimerCallbackReachesTheCallerOfDispatch) {
    const TimerId id = startTimer(20, fail, nullptr);
    Message message;
    ASSERT_TRUE(takeUntil(Message::Kind::Timer, message));
    ASSERT_EQ(static_cast<TimerId>(message.wParam), id);
    EXPECT_THROW(dispatchMessage(message), std::runtime_error);
    killTimer(id);
    // The failure is raised once, not again with the next message.
    int ticks = 0;
    startTimer(20, count, &ticks);
    ASSERT_TRUE(takeUntil(Message::Kind::Timer, message));
    EXPECT_NO_THROW(dispatchMessage(message));
}

TEST_F(RealMessageQueue, TwoTimersHaveDistinctIdsAndEachCallsItsOwnCallback) {
    int first = 0;
    int second = 0;
    const TimerId firstId = startTimer(20, count, &first);
    const TimerId secondId = startTimer(20, count, &second);
    ASSERT_NE(firstId, secondId);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while ((first == 0 || second == 0) && std::chrono::steady_clock::now() < deadline) {
        Message message;
        if (peekMessage(message)) {
            dispatchMessage(message);
        }
    }
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
}

}  // namespace
}  // namespace platform
