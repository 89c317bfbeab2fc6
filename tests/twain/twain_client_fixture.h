#pragma once
// A parameters object on the simulated scanner, with a recording window system whose active
// window is 77 when a test begins.

#include <gtest/gtest.h>

#include <memory>

#include "fake_window_system.h"
#include "trace_summary.h"
#include "twain/session.h"
#include "twain/twain_params.h"

namespace testing_support {

inline const char* const kOneSource =
    "[source]\n"
    "ProductName = Model X100\n"
    "cap CAP_FEEDERLOADED = onevalue bool 0\n";

class TwainClient : public ::testing::Test {
  protected:
    void SetUp() override {
        windows_ = FakeWindowSystem::install();
        windows_->active = 77;
        twain::twainGlobals() = twain::TwainGlobalSettings{};
    }
    void TearDown() override {
        params_.reset();
        twain::twainGlobals() = twain::TwainGlobalSettings{};
        platform::posix::installWindowSystem(nullptr);
    }

    // Starts the simulated scanner with a configuration and makes a new parameters object on it.
    twain::TIETwainParams& start(const std::string& config) {
        // One harness at a time: each gives the environment back as it found it.
        params_.reset();
        scanner_.reset();
        scanner_ = std::make_unique<simscanner::SimulatedScanner>(config);
        params_ = std::make_unique<twain::TIETwainParams>(platform::kNoWindow, true);
        return *params_;
    }
    std::vector<std::string> calls() const { return summarize(scanner_->trace()); }
    std::vector<std::string> managerOnly() const { return managerCalls(scanner_->trace()); }
    std::vector<std::string> capabilityOnly() const { return capabilityCalls(scanner_->trace()); }
    int windowCallsStartingWith(const std::string& prefix) const {
        int n = 0;
        for (const auto& call : windows_->calls) {
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    std::shared_ptr<FakeWindowSystem::State> windows_;
    std::unique_ptr<simscanner::SimulatedScanner> scanner_;
    std::unique_ptr<twain::TIETwainParams> params_;
};

}  // namespace testing_support
