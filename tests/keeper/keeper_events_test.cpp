// The keeper's events: one of a kind per minute at most, and the next one that goes out counts
// those held back; kinds are bounded each on its own.

#include "keeper/keeper_events.h"

#include <gtest/gtest.h>

#include <vector>

namespace keeper {
namespace {

using std::chrono::seconds;

// One event handed to the sender, kept so the test can compare what went out in order.
struct Sent {
    KeeperEvent event;
    std::string text;
    bool operator==(const Sent&) const = default;
};

class Events : public ::testing::Test {
  protected:
    // Sets the clock that the reporter reads through its second lambda, then reports. An event's
    // time is therefore the `second` given here, plus 1000.
    void at(long long second, KeeperEvent event, const std::string& text) {
        now_ = std::chrono::steady_clock::time_point(seconds(1000 + second));
        reporter_.report(event, text);
    }

    std::chrono::steady_clock::time_point now_;
    std::vector<Sent> sent_;
    // The first lambda records each event that the reporter lets out. The second gives the
    // reporter the test's own clock.
    EventReporter reporter_{[this](KeeperEvent event, const std::string& text) {
                                sent_.push_back({event, text});
                            },
                            [this] { return now_; }};
};

// Started goes out at 0. It is held at 2, 5 and 59, and goes out again at 60, with 3 held back.
// Ended goes out at 1, is held at 3, and goes out at 61 with 1 held back. Started at 200 goes out
// plain, since nothing was held after 60. KeeperStopped is limited on its own, apart from the
// other kinds.
TEST_F(Events, AFloodIsBoundedToOnePerKindPerMinuteWithTheCountHeldBack) {
    at(0, KeeperEvent::WatcherStarted, "watcher 1 started");
    at(1, KeeperEvent::WatcherEnded, "watcher 1 ended");
    at(2, KeeperEvent::WatcherStarted, "watcher 2 started");
    at(3, KeeperEvent::WatcherEnded, "watcher 2 ended");
    at(5, KeeperEvent::WatcherStarted, "watcher 3 started");
    at(59, KeeperEvent::WatcherStarted, "watcher 4 started");
    at(60, KeeperEvent::WatcherStarted, "watcher 5 started");
    at(61, KeeperEvent::WatcherEnded, "watcher 5 ended");
    at(200, KeeperEvent::WatcherStarted, "watcher 6 started");
    at(210, KeeperEvent::KeeperStopped, "keeper ended");
    const std::vector<Sent> expected{
        {KeeperEvent::WatcherStarted, "watcher 1 started"},
        {KeeperEvent::WatcherEnded, "watcher 1 ended"},
        {KeeperEvent::WatcherStarted,
         "watcher 5 started (3 more of this kind held back since the last one)"},
        {KeeperEvent::WatcherEnded,
         "watcher 5 ended (1 more of this kind held back since the last one)"},
        {KeeperEvent::WatcherStarted, "watcher 6 started"},
        {KeeperEvent::KeeperStopped, "keeper ended"},
    };
    // Stops at a size mismatch, so the loop below never indexes past the end of sent_.
    ASSERT_EQ(sent_.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sent_[i].event, expected[i].event) << i;
        EXPECT_EQ(sent_[i].text, expected[i].text) << i;
    }
}

}  // namespace
}  // namespace keeper
