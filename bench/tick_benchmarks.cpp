// What a tick costs beyond the manager's own time: a full tick of the real TForm1, the refresh
// bracket alone and the read-only snapshot bracket, each paired with the same manager calls made
// again without the client, on the realistic simulated scanner.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "recorded_calls.h"
#include "tools/simscanner/sim_harness.h"
#include "twain/session.h"
#include "twain/twain_params.h"
#include "watcher/application.h"
#include "watcher/form.h"
#include "watcher/step_log.h"
#include "watcher/twain_feeder.h"

namespace {

using bench::recordCalls;
using bench::replayCalls;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The watcher in a temporary program folder on the realistic scanner without paper, after a
// first tick that listed the sources and loaded the manager.
class BenchWatcher {
  public:
    BenchWatcher()
        : scanner_(readFile(QUORVEL_REALISTIC_CONF)),
          folder_(std::filesystem::temp_directory_path() / "quorvel-bench") {
        // A trace of every call would make the manager slower than any real one.
        ::unsetenv("QUORVEL_SIM_TRACE");
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "tesk.ini") << "ScanSource=Virtual SF-2400\r\nlangue=ANG\r\n";
        watcher::FormOptions options;
        options.hasArgument = true;
        // The watcher's own parameters object, reachable so that its manager calls can be
        // recorded.
        options.makeFeeder = [this] {
            auto feeder = std::make_unique<watcher::TwainFeeder>();
            params_ = &feeder->parameters();
            return feeder;
        };
        options.programFolder = [folder = folder_.string() + "/"] { return folder; };
        form_ = std::make_unique<watcher::TForm1>(application_, std::move(options));
        form_->Timer1Timer();
    }
    ~BenchWatcher() {
        form_.reset();
        std::filesystem::remove_all(folder_);
    }

    watcher::TForm1& form() { return *form_; }
    twain::TIETwainParams& params() { return *params_; }
    std::string folder() const { return folder_.string() + "/"; }

  private:
    simscanner::SimulatedScanner scanner_;
    std::filesystem::path folder_;
    watcher::Application application_;
    twain::TIETwainParams* params_ = nullptr;
    std::unique_ptr<watcher::TForm1> form_;
};

BenchWatcher& benchWatcher() {
    static BenchWatcher watcher;
    return watcher;
}

// Runs `operation` and, right after it in the same iteration, the manager calls it made, replayed
// without the client: both see the same caches and the same machine. The benchmark's time is the
// operation's (wall clock, as a tick takes it); the counters give the baseline and the client's
// share of the operation's time.
template <typename Operation>
void pairedWithManagerCalls(benchmark::State& state, twain::TIETwainManagerLink& link,
                            Operation operation) {
    using Clock = std::chrono::steady_clock;
    const auto calls = recordCalls(link, [&] { operation(); });
    double operationNs = 0;
    double managerNs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        operation();
        const auto between = Clock::now();
        benchmark::DoNotOptimize(replayCalls(link.entry, calls));
        const auto end = Clock::now();
        const std::chrono::duration<double> taken = between - start;
        state.SetIterationTime(taken.count());
        operationNs += std::chrono::duration<double, std::nano>(between - start).count();
        managerNs += std::chrono::duration<double, std::nano>(end - between).count();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["manager_calls"] = static_cast<double>(calls.size());
    state.counters["manager_alone_ns"] = managerNs / iterations;
    state.counters["ratio"] = operationNs / managerNs;
    state.counters["client_share_pct"] = 100.0 * (operationNs - managerNs) / operationNs;
}

void BM_Tick(benchmark::State& state) {
    BenchWatcher& w = benchWatcher();
    pairedWithManagerCalls(state, w.params().ManagerLink(), [&] { w.form().Timer1Timer(); });
}
BENCHMARK(BM_Tick)->UseManualTime();

void BM_Bracket(benchmark::State& state) {
    BenchWatcher& w = benchWatcher();
    pairedWithManagerCalls(state, w.params().ManagerLink(), [&] { w.params().Update(); });
}
BENCHMARK(BM_Bracket)->UseManualTime();

// The read-only snapshot a new selection takes: a bracket without the write-back.
void BM_Snapshot(benchmark::State& state) {
    BenchWatcher& w = benchWatcher();
    twain::TIETwainParams& params = w.params();
    pairedWithManagerCalls(state, params.ManagerLink(), [&] {
        twain::IETW_GetCapabilities(params, params.Capabilities(), false, params.OwnerWindow(),
                                    params.ManagerLink());
    });
}
BENCHMARK(BM_Snapshot)->UseManualTime();

// The step-1 log every tick writes: a file created, written and closed. Within one second the
// name is the same, so the file is truncated and rewritten, as it is a day later in a real run.
void BM_StepLogWrite(benchmark::State& state) {
    BenchWatcher& w = benchWatcher();
    const watcher::TextLines text{watcher::stepOneText(watcher::Language::English)};
    for (auto _ : state) {
        watcher::writeStepLog(w.folder(), 1, text);
    }
}
BENCHMARK(BM_StepLogWrite)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
