// The TWAIN part of a tick as the Windows watcher makes it, timed through the system's manager
// (TWAIN_32.DLL for the 32-bit build, TWAINDSM.DLL for the 64-bit one) on whatever source the
// machine has; bench/windows/wine-ticks.sh runs both builds on the same virtual source under
// Wine. Prints the median and the mean of the ticks after a first one that lists the sources
// and loads the manager.
//
//   quorvel_tick_timing.exe SOURCE_NAME [TICKS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "watcher/twain_feeder.h"

namespace {

double tickMicroseconds(watcher::TwainFeeder& feeder, const std::string& source) {
    const auto started = std::chrono::steady_clock::now();
    feeder.SelectSourceByName(source);
    feeder.Update();
    feeder.FeederLoaded();
    const auto took = std::chrono::steady_clock::now() - started;
    return std::chrono::duration<double, std::micro>(took).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorvel_tick_timing SOURCE_NAME [TICKS]\n");
        return 2;
    }
    const std::string source = argv[1];
    const int ticks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    watcher::TwainFeeder feeder;
    const double first = tickMicroseconds(feeder, source);
    if (!feeder.Update()) {
        std::fprintf(stderr, "quorvel_tick_timing: the source \"%s\" cannot be refreshed\n",
                     source.c_str());
        return 1;
    }
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(ticks));
    double sum = 0;
    for (int i = 0; i < ticks; ++i) {
        times.push_back(tickMicroseconds(feeder, source));
        sum += times.back();
    }
    std::sort(times.begin(), times.end());
    std::printf("bits=%zu first_us=%.0f ticks=%d median_us=%.0f mean_us=%.0f\n", sizeof(void*) * 8,
                first, ticks, times[times.size() / 2], sum / static_cast<double>(ticks));
    return 0;
}
