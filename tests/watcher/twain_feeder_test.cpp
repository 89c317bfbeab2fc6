// The watcher's TWAIN client as the tick sees it, on the demo's simulated scanner.

#include <gtest/gtest.h>

#include "feeder_on_simulated_scanner.h"

namespace {

class TwainFeeder : public testing_support::FeederOnSimulatedScanner {};

// After a tick that saw paper, the scanning program holds the device: the next refresh cannot
// open the source, and the paper the last good refresh read must not start the program again.
TEST_F(TwainFeeder, AFailedRefreshIsNoPaperEvenAfterATickThatSawPaper) {
    scanner_->setPaper(true);
    EXPECT_TRUE(tick());
    scanner_->writeConfig(demoConfig() + "MSG_OPENDS = rc 1\n");
    EXPECT_FALSE(tick());
    EXPECT_FALSE(tick());
    scanner_->writeConfig(demoConfig());
    EXPECT_TRUE(tick()) << "paper that this tick's refresh reads counts again";
}

}  // namespace
