// The POSIX message queue and window timers, on a clock that jumps instead of sleeping.

#include <gtest/gtest.h>

#include "fake_clock.h"
#include "platform/message_queue.h"
#include "platform/window_timer.h"

namespace platform {
namespace {

using testing_support::FakeClock;

// Timer callback used by every test here: it treats its argument as an int and increments it, so a
// test counts dispatches by passing the address of a local counter.
void count(void* counter) {
    ++*static_cast<int*>(counter);
}

class MessageQueue : public ::testing::Test {
  protected:
    // Drains whatever a test left in the shared queue, such as a posted quit or an expiry it never
    // took, so no message reaches the next test.
    void TearDown() override {
        Message message;
        while (peekMessage(message)) {
        }
    }
    FakeClock clock_;
};

TEST_F(MessageQueue, TimerExpiresAfterItsIntervalFromTheLoop) {
    int ticks = 0;
    const TimerId id = setTimer(2000, count, &ticks);
    ASSERT_NE(id, 0u);
    Message message;
    EXPECT_FALSE(peekMessage(message));
    // At 1999 ms the 2000 ms interval has not passed, so nothing is due; the next advance of 1
    // reaches exactly 2000 and the expiry appears.
    clock_.advance(1999);
    EXPECT_FALSE(peekMessage(message));
    clock_.advance(1);
    ASSERT_TRUE(peekMessage(message));
    EXPECT_EQ(message.kind, Message::Kind::Timer);
    dispatchMessage(message);
    EXPECT_EQ(ticks, 1);
    killTimer(id);
}

TEST_F(MessageQueue, ExpiriesThatPassUnnoticedAreNotMadeUp) {
    int ticks = 0;
    const TimerId id = setTimer(100, count, &ticks);
    // 10'000 ms spans a hundred 100 ms intervals, yet the loop below must take exactly one expiry,
    // because missed periods are not queued one by one.
    clock_.advance(10'000);
    Message message;
    int taken = 0;
    while (peekMessage(message)) {
        dispatchMessage(message);
        ++taken;
    }
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(ticks, 1);
    killTimer(id);
}

TEST_F(MessageQueue, KillingATimerDiscardsItsTakenButUndispatchedExpiry) {
    int ticks = 0;
    const TimerId id = setTimer(100, count, &ticks);
    clock_.advance(100);
    Message message;
    ASSERT_TRUE(peekMessage(message));
    // The expiry is already off the queue when the timer is killed: dispatching it must not run
    // the callback, and later intervals must bring nothing.
    killTimer(id);
    dispatchMessage(message);
    EXPECT_EQ(ticks, 0);
    clock_.advance(1000);
    EXPECT_FALSE(peekMessage(message));
}

TEST_F(MessageQueue, PostedQuitComesBeforeTimersAndWaitJumpsToTheNextExpiry) {
    int ticks = 0;
    const TimerId id = setTimer(5000, count, &ticks);
    // The quit is posted before the timer falls due, so once both are pending the quit must come
    // out first, carrying 3 in wParam.
    postQuitMessage(3);
    clock_.advance(5000);
    Message message = waitMessage();
    EXPECT_EQ(message.kind, Message::Kind::Quit);
    EXPECT_EQ(message.wParam, 3);
    message = waitMessage();
    EXPECT_EQ(message.kind, Message::Kind::Timer);
    // With nothing pending, waitMessage moves the clock to the next expiry, one full 5000 ms
    // interval after the one just taken.
    const std::int64_t before = clock_.nowMs();
    message = waitMessage();
    EXPECT_EQ(clock_.nowMs() - before, 5000);
    killTimer(id);
}

}  // namespace
}  // namespace platform
