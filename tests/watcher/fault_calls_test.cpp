// What the watcher learns of a fault is read from what its TWAIN client already knows: on each
// fault, the ticks of the watcher's feeder, asked for its faults, send the manager the same bytes
// as the bare parameters object making the same three calls with nothing attached.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fake_window_system.h"
#include "tools/simscanner/sim_harness.h"
#include "twain/session.h"
#include "twain/twain_params.h"
#include "watcher/scanner_feeder.h"

namespace {

using testing_support::FakeWindowSystem;

struct FaultCase {
    std::string name;
    std::string config;
    std::string scanSource;
};

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class FaultCalls : public ::testing::TestWithParam<FaultCase> {
  protected:
    void SetUp() override {
        windows_ = FakeWindowSystem::install();
        twain::twainGlobals() = twain::TwainGlobalSettings{};
    }
    void TearDown() override {
        twain::twainGlobals() = twain::TwainGlobalSettings{};
        platform::posix::installWindowSystem(nullptr);
    }

    // Three ticks of the watcher's feeder, its faults asked after each call as the tick does.
    std::string feederTrace() {
        simscanner::SimulatedScanner scanner(GetParam().config);
        auto feeder = watcher::makeTwainFeeder();
        for (int tick = 0; tick < 3; ++tick) {
            feeder->SelectSourceByName(GetParam().scanSource);
            (void)feeder->selectionFault();
            feeder->Update();
            (void)feeder->refreshFault();
            (void)feeder->FeederLoaded();
        }
        return readAll(scanner.traceFile());
    }

    // The same ticks on the bare parameters object, as the watcher made them before it said
    // its faults.
    std::string bareTrace() {
        simscanner::SimulatedScanner scanner(GetParam().config);
        twain::TIETwainParams params(platform::kNoWindow, true);
        for (int tick = 0; tick < 3; ++tick) {
            params.SelectSourceByName(GetParam().scanSource);
            if (params.Update()) {
                (void)params.FeederLoaded();
            }
        }
        return readAll(scanner.traceFile());
    }

    std::shared_ptr<FakeWindowSystem::State> windows_;
};

TEST_P(FaultCalls, AreTheCallsOfTheBareClient) {
    const std::string bare = bareTrace();
    EXPECT_FALSE(bare.empty());
    EXPECT_EQ(feederTrace(), bare);
}

const std::string kFeeder = "cap CAP_FEEDERLOADED = onevalue bool 0\n";

const FaultCase kFaults[] = {
    {"Healthy", simscanner::sourceSection("Model X100", kFeeder), "Model X100"},
    {"ManagerRefusesToOpen",
     "[manager]\nMSG_OPENDSM = rc TWRC_FAILURE\n" +
         simscanner::sourceSection("Model X100", kFeeder),
     "Model X100"},
    {"SourceCannotBeOpened",
     simscanner::sourceSection("Model X100", kFeeder + "MSG_OPENDS = rc TWRC_FAILURE\n"),
     "Model X100"},
    {"FeederCannotBeRead", simscanner::sourceSection("Model X100"), "Model X100"},
    {"ScanSourceMatchesNothing",
     simscanner::sourceSection("Model Y200", kFeeder) +
         simscanner::sourceSection("Model Z300", kFeeder),
     "Model X100"},
};

INSTANTIATE_TEST_SUITE_P(Faults, FaultCalls, ::testing::ValuesIn(kFaults),
                         [](const auto& testCase) { return testCase.param.name; });

}  // namespace
