// The cost of a bracket through the SANE bridge beside the cost of SANE's own calls it makes,
// on the tests' fake backend (so the figures are the bridge's and libsane's own, without any
// USB or network time a real device adds to sane_open and sane_get_devices).
//
//   build/default/bench/quorvel_sane_benchmarks

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sane/sane.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "twain/twain_constants.h"
#include "twain/twain_records.h"

namespace {

namespace fs = std::filesystem;
using namespace twain;

// A fake SANE with one sheet-fed device, and the bridge in a data source folder: the default
// file, or the copy named after the device.
class Setup {
  public:
    explicit Setup(bool namedCopy) {
        folder_ = fs::temp_directory_path() / ("quorvel-sane-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "ds" / "quorvel-sane");
        std::ofstream(folder_ / "dll.conf") << "quorveltest\n";
        std::ofstream(folder_ / "devices") << "dev0|Lorvane|Sheet Feeder 9|page-loaded\n";
        std::ofstream(folder_ / "sim.conf")
            << "[manager]\ndatasources = " << (folder_ / "ds").string() << "\n";
        const std::string name =
            namedCopy ? "quorvel-sane@Lorvane@Sheet%20Feeder%209@quorveltest%3Adev0.ds"
                      : "quorvel-sane.ds";
        fs::copy_file(QUORVEL_SANE_DS, folder_ / "ds" / "quorvel-sane" / name);
        ::setenv("SANE_CONFIG_DIR", folder_.c_str(), 1);
        ::setenv("QUORVEL_FAKE_SANE", folder_.c_str(), 1);
        ::setenv("LD_LIBRARY_PATH", QUORVEL_FAKE_BACKEND_FOLDER, 1);
        ::setenv("QUORVEL_SIM_CONFIG", (folder_ / "sim.conf").c_str(), 1);
        ::unsetenv("QUORVEL_SIM_TRACE");
    }
    ~Setup() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

  private:
    fs::path folder_;
};

// The whole bracket the watcher's feeder check makes, through the simulated manager that loads
// the bridge at every MSG_OPENDSM and unloads it at MSG_CLOSEDSM, as the Linux manager does.
void bracketThroughTheBridge(benchmark::State& state, bool namedCopy) {
    Setup setup(namedCopy);
    void* library = ::dlopen(QUORVEL_SIMDSM, RTLD_NOW);
    auto entry = reinterpret_cast<DSMENTRYPROC>(::dlsym(library, "DSM_Entry"));
    TW_IDENTITY application{};
    void* parent = nullptr;
    for (auto _ : state) {
        entry(&application, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent);
        TW_IDENTITY source{};
        std::strcpy(source.ProductName, "Lorvane Sheet Feeder 9");
        if (entry(&application, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source) !=
            TWRC_SUCCESS) {
            state.SkipWithError("the bridge does not open");
            break;
        }
        TW_CAPABILITY request{CAP_FEEDERLOADED, TWON_DONTCARE16, nullptr};
        entry(&application, &source, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &request);
        std::free(request.hContainer);
        entry(&application, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source);
        entry(&application, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent);
    }
    ::dlclose(library);
}

void BM_BracketThroughNamedCopy(benchmark::State& state) {
    bracketThroughTheBridge(state, true);
}
void BM_BracketThroughDefaultFile(benchmark::State& state) {
    bracketThroughTheBridge(state, false);
}

// SANE's own calls, as the named copy makes them in one bracket.
void BM_SaneInitOpenReadCloseExit(benchmark::State& state) {
    Setup setup(true);
    for (auto _ : state) {
        SANE_Int version = 0;
        sane_init(&version, nullptr);
        SANE_Handle handle = nullptr;
        sane_open("quorveltest:dev0", &handle);
        SANE_Word loaded = 0;
        sane_control_option(handle, 4, SANE_ACTION_GET_VALUE, &loaded, nullptr);
        sane_close(handle);
        sane_exit();
    }
}

// The device scan the named copies spare each tick.
void BM_SaneInitGetDevicesExit(benchmark::State& state) {
    Setup setup(true);
    for (auto _ : state) {
        SANE_Int version = 0;
        sane_init(&version, nullptr);
        const SANE_Device** devices = nullptr;
        sane_get_devices(&devices, SANE_FALSE);
        benchmark::DoNotOptimize(devices);
        sane_exit();
    }
}

BENCHMARK(BM_BracketThroughNamedCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BracketThroughDefaultFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaneInitOpenReadCloseExit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaneInitGetDevicesExit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
