// A tick of the real watcher through Quorvel's own manager and the same tick through the
// standard's (the TWAIN Working Group's, built by the tests), in the same iterations: the same
// source (the virtual source as quorvel-virtual.ds, configured as the realistic scanner) in the
// same folder, found by each manager as it finds sources.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "watcher/application.h"
#include "watcher/form.h"
#include "watcher/twain_feeder.h"

namespace {

namespace fs = std::filesystem;

// The realistic scanner as quorvel-virtual.ds in the folder the standard's manager was built to
// search, which Quorvel's manager is pointed at too.
struct SourceFolder {
    SourceFolder() {
        fs::create_directories(QUORVEL_PEER_SOURCES "/quorvel-virtual");
        fs::copy_file(QUORVEL_VIRTUAL_DS,
                      QUORVEL_PEER_SOURCES "/quorvel-virtual/quorvel-virtual.ds",
                      fs::copy_options::overwrite_existing);
        fs::create_directories(config_);
        fs::copy_file(QUORVEL_REALISTIC_CONF, config_ / "scanner.conf",
                      fs::copy_options::overwrite_existing);
        ::setenv("QUORVEL_SIM_CONFIG", (config_ / "scanner.conf").c_str(), 1);
        ::unsetenv("QUORVEL_SIM_TRACE");
        ::setenv("QUORVEL_TWAIN_SOURCES", QUORVEL_PEER_SOURCES, 1);
    }
    ~SourceFolder() {
        fs::remove_all(QUORVEL_PEER_SOURCES);
        fs::remove_all(config_);
    }
    fs::path config_ = fs::temp_directory_path() / "quorvel-bench-managers";
};

// The watcher in a program folder of its own, on `manager`, after a first tick that loaded it.
class WatcherOn {
  public:
    WatcherOn(const char* manager, const std::string& name)
        : folder_(fs::temp_directory_path() / ("quorvel-bench-" + name)) {
        ::setenv("QUORVEL_TWAIN_DSM", manager, 1);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "tesk.ini") << "ScanSource=Virtual SF-2400\r\nlangue=ANG\r\n";
        watcher::FormOptions options;
        options.hasArgument = true;
        options.makeFeeder = [] { return std::make_unique<watcher::TwainFeeder>(); };
        options.programFolder = [folder = folder_.string() + "/"] { return folder; };
        form_ = std::make_unique<watcher::TForm1>(application_, std::move(options));
        form_->Timer1Timer();
    }
    ~WatcherOn() {
        form_.reset();
        fs::remove_all(folder_);
    }
    void tick() { form_->Timer1Timer(); }

  private:
    fs::path folder_;
    watcher::Application application_;
    std::unique_ptr<watcher::TForm1> form_;
};

struct BothWatchers {
    SourceFolder sources;
    WatcherOn quorvel{QUORVEL_TWAINDSM, "quorvel-manager"};
    WatcherOn workingGroup{QUORVEL_PEER_DSM, "working-group-manager"};
};

BothWatchers& bothWatchers() {
    static BothWatchers watchers;
    return watchers;
}

// Each iteration: a tick through Quorvel's manager (the benchmark's time), then the same tick
// through the standard's (the counters).
void BM_TickThroughBothManagers(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BothWatchers& watchers = bothWatchers();
    double oursNs = 0;
    double theirsNs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        watchers.quorvel.tick();
        const auto between = Clock::now();
        watchers.workingGroup.tick();
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(between - start).count());
        oursNs += std::chrono::duration<double, std::nano>(between - start).count();
        theirsNs += std::chrono::duration<double, std::nano>(end - between).count();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["quorvel_manager_ns"] = oursNs / iterations;
    state.counters["working_group_manager_ns"] = theirsNs / iterations;
    state.counters["ratio"] = theirsNs / oursNs;
}
BENCHMARK(BM_TickThroughBothManagers)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
