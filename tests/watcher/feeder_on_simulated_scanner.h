#pragma once
// The watcher's TWAIN client (its ScannerFeeder) on the demo's simulated scanner, with a
// recording window system, and the three calls a tick makes on it.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fake_window_system.h"
#include "tools/simscanner/sim_harness.h"
#include "twain/session.h"
#include "watcher/scanner_feeder.h"

#ifndef QUORVEL_REALISTIC_CONF
#error "QUORVEL_REALISTIC_CONF names the demo's scanner"
#endif

namespace testing_support {

inline std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The configured name the demo's tesk.ini gives: a prefix, so the listing's prefix pass runs.
inline const char* const kScanSource = "virtual sf-2400";

class FeederOnSimulatedScanner : public ::testing::Test {
  protected:
    void SetUp() override {
        windows_ = FakeWindowSystem::install();
        twain::twainGlobals() = twain::TwainGlobalSettings{};
        scanner_ = std::make_unique<simscanner::SimulatedScanner>(demoConfig());
        feeder_ = watcher::makeTwainFeeder();
    }
    void TearDown() override {
        feeder_.reset();
        scanner_.reset();
        twain::twainGlobals() = twain::TwainGlobalSettings{};
        platform::posix::installWindowSystem(nullptr);
    }

    static std::string demoConfig() { return readFile(QUORVEL_REALISTIC_CONF); }

    // The three calls of a tick, after which the trace holds only what the tick sent.
    bool tick() {
        scanner_->clearTrace();
        feeder_->SelectSourceByName(kScanSource);
        feeder_->Update();
        return feeder_->FeederLoaded();
    }

    std::shared_ptr<FakeWindowSystem::State> windows_;
    std::unique_ptr<simscanner::SimulatedScanner> scanner_;
    std::unique_ptr<watcher::ScannerFeeder> feeder_;
};

}  // namespace testing_support
