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

#include "fake_window_system.h"
#include "tools/simscanner/sim_harness.h"
#include "twain/session.h"
#include "watcher/scanner_feeder.h"

#ifndef QUORVEL_GOLDEN_FOLDER
#error "QUORVEL_GOLDEN_FOLDER names tests/golden"
#endif
#ifndef QUORVEL_REALISTIC_CONF
#error "QUORVEL_REALISTIC_CONF names the demo's scanner"
#endif

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The configured name the demo's tesk.ini gives: a prefix, so the listing's prefix pass runs.
const char* const kScanSource = "virtual sf-2400";

class GoldenTrace : public ::testing::Test {
  protected:
    void SetUp() override {
        windows_ = testing_support::FakeWindowSystem::install();
        twain::twainGlobals() = twain::TwainGlobalSettings{};
        scanner_ = std::make_unique<simscanner::SimulatedScanner>(readFile(QUORVEL_REALISTIC_CONF));
        feeder_ = watcher::makeTwainFeeder();
    }
    void TearDown() override {
        feeder_.reset();
        scanner_.reset();
        twain::twainGlobals() = twain::TwainGlobalSettings{};
        platform::posix::installWindowSystem(nullptr);
    }

    // The three calls of a tick, then the trace it left; the trace starts empty again.
    bool tick() {
        scanner_->clearTrace();
        feeder_->SelectSourceByName(kScanSource);
        feeder_->Update();
        return feeder_->FeederLoaded();
    }
    std::string traceText() const { return readFile(scanner_->traceFile()); }

    void expectGolden(const std::string& name) {
        const std::string path = std::string(QUORVEL_GOLDEN_FOLDER) + "/" + name;
        const std::string actual = traceText();
        if (std::getenv("QUORVEL_RECORD_GOLDEN") != nullptr) {
            std::ofstream(path, std::ios::binary) << actual;
        }
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        EXPECT_EQ(actual, readFile(path)) << name << " differs from the recorded trace";
    }

    std::shared_ptr<testing_support::FakeWindowSystem::State> windows_;
    std::unique_ptr<simscanner::SimulatedScanner> scanner_;
    std::unique_ptr<watcher::ScannerFeeder> feeder_;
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
