// The manager call traces of the watcher's TWAIN client, byte for byte: the first tick (the
// listing, then the refresh), a later tick on an empty feeder and a tick with paper, each compared
// with a recorded file in tests/golden. The simulated manager writes every call as one line, so
// any change to the order, the triplets or the bytes sent shows here.
//
// To record the files again after a deliberate change: QUORVEL_RECORD_GOLDEN=1 and run once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "feeder_on_simulated_scanner.h"

#ifndef QUORVEL_GOLDEN_FOLDER
#error "QUORVEL_GOLDEN_FOLDER names tests/golden"
#endif

namespace {

class GoldenTrace : public testing_support::FeederOnSimulatedScanner {
  protected:
    void expectGolden(const std::string& name) {
        const std::string path = std::string(QUORVEL_GOLDEN_FOLDER) + "/" + name;
        const std::string actual = testing_support::readFile(scanner_->traceFile());
        if (std::getenv("QUORVEL_RECORD_GOLDEN") != nullptr) {
            std::ofstream(path, std::ios::binary) << actual;
        }
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        EXPECT_EQ(actual, testing_support::readFile(path))
            << name << " differs from the recorded trace";
    }
};

TEST_F(GoldenTrace, FirstTickListsTheSourcesThenRefreshes) {
    EXPECT_FALSE(tick());
    expectGolden("first_tick.trace");
}

TEST_F(GoldenTrace, ALaterTickOnAnEmptyFeederRefreshesOnly) {
    tick();
    EXPECT_FALSE(tick());
    expectGolden("normal_tick.trace");
}

TEST_F(GoldenTrace, ATickWithPaperReadsTheFeederLoaded) {
    tick();
    scanner_->setPaper(true);
    EXPECT_TRUE(tick());
    expectGolden("paper_tick.trace");
}

}  // namespace
