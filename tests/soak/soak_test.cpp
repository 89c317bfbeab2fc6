// A soak test: days of ticks of the real watcher against the simulated scanner, on simulated
// time. Paper comes and goes, the scanning program opens its window and closes it again, and
// faults come and go in the manager and the source. At the end the step logs are exactly those
// the ticks called for, and the process holds no more memory, descriptors or mappings than it
// held once it had settled.
//
// One simulated day by default; QUORVEL_SOAK_DAYS=7 (tools/soak.sh --week) runs a week. Under
// the address sanitizer, which makes every tick ten times slower, the default is a quarter of a
// day: what the sanitizer finds shows in the first thousand ticks already.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/window_system_backend.h"
#include "process_usage.h"
#include "running_watcher.h"
#include "watcher/step_log.h"

namespace {

using testing_support::ProcessUsage;
using testing_support::RunningWatcher;

constexpr int kTicksPerDay = 86400 / 5;
// Ticks before the process counts as settled: the manager loaded, the allocator warmed up.
constexpr int kSettlingTicks = 2000;
// Paper arrives about every this many ticks; a fault period starts every this many ticks.
constexpr unsigned kPaperEvery = 150;
constexpr int kFaultEvery = 500;
constexpr int kFaultTicks = 3;

const char* const kFaults[] = {
    "get CAP_FEEDERLOADED = throw std\n",
    "get * = throw other\n",
    "MSG_OPENDS = rc TWRC_FAILURE\n",
    "get * = nocontainer\n",
    "get * = numitems 100000\n",
    "get * = currentindex 4000000000\n",
    "MSG_OPENDS = delay 0\nget ICAP_UNITS = rc TWRC_CHECKSTATUS\n",
    "[manager]\nMSG_CLOSEDSM = rc TWRC_FAILURE\n",
    "[manager]\nMSG_OPENDSM = throw std\n",
};

// The scanning program's window, which exists while it scans.
class ScanningProgramWindow final : public platform::posix::HeadlessWindowSystem {
  public:
    bool available() override { return true; }
    platform::WindowHandle findTopLevelWindow(std::string_view title) override {
        return open && title == "Tesk" ? 42 : platform::kNoWindow;
    }
    bool open = false;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int soakTicks() {
    const char* days = std::getenv("QUORVEL_SOAK_DAYS");
    if (days != nullptr && std::atoi(days) > 0) {
        return std::atoi(days) * kTicksPerDay;
    }
    return testing_support::kAddressSanitizer ? kTicksPerDay / 4 : kTicksPerDay;
}

int secondOfDay(const platform::LocalTime& t) {
    return t.hour * 3600 + t.minute * 60 + t.second;
}

std::string realisticScanner() {
    return readFile(QUORVEL_REALISTIC_CONF);
}

class Soak : public ::testing::Test {
  protected:
    void SetUp() override {
        auto windows = std::make_unique<ScanningProgramWindow>();
        window_ = windows.get();
        platform::posix::installWindowSystem(std::move(windows));
    }
    void TearDown() override { platform::posix::installWindowSystem(nullptr); }

    // A small deterministic generator, so that every run meets the same events.
    unsigned next() {
        state_ = state_ * 1103515245u + 12345u;
        return state_ >> 16;
    }

    ScanningProgramWindow* window_ = nullptr;
    unsigned state_ = 2026;
};

TEST_F(Soak, TheWatcherRunsForDaysWithoutGrowingOrStopping) {
    const std::string scanner = realisticScanner();
    RunningWatcher watcher(scanner, "ScanSource=Virtual SF-2400\r\nlangue=ANG\r\n");
    ASSERT_TRUE(watcher.scanner().traceErrors().empty()) << watcher.scanner().traceErrors()[0];
    // A trace of a week of calls would fill the disk; the soak needs none.
    ::unsetenv("QUORVEL_SIM_TRACE");
    const std::string folder = watcher.folder().withSeparator();

    const int ticks = soakTicks();
    // The seconds of the day whose step logs the ticks wrote, kept at a fixed size so that the
    // test's own bookkeeping does not grow.
    std::vector<bool> stepOneSeconds(86400);
    std::vector<bool> stepTwoSeconds(86400);
    int stepTwoTicks = 0;
    bool paper = false;
    int windowTicksLeft = 0;
    int faultTicksLeft = 0;
    bool faultDue = false;
    int faults = 0;
    bool lastSawPaper = false;
    ProcessUsage settled;
    for (int tick = 0; tick < ticks; ++tick) {
        if (tick == kSettlingTicks) {
            // Once beforehand, so that the measurement's own first allocations (the allocator's
            // regions for their sizes, under the address sanitizer) are not counted as growth.
            (void)ProcessUsage::now();
            settled = ProcessUsage::now();
        }
        // Faults come while the feeder is empty and the last refresh found it so: a refresh that
        // fails keeps the feeder state of the one before, paper included, so every tick's outcome
        // is known.
        faultDue = faultDue || tick % kFaultEvery == kFaultEvery - 1;
        if (faultDue && faultTicksLeft == 0 && !paper && windowTicksLeft == 0 && !lastSawPaper) {
            const auto fault = static_cast<std::size_t>(tick / kFaultEvery) % std::size(kFaults);
            watcher.scanner().writeConfig(scanner + kFaults[fault]);
            faultTicksLeft = kFaultTicks;
            faultDue = false;
            ++faults;
        } else if (faultTicksLeft > 0 && --faultTicksLeft == 0) {
            watcher.scanner().writeConfig(scanner);
        }
        if (faultTicksLeft == 0 && !paper && windowTicksLeft == 0 && next() % kPaperEvery == 0) {
            paper = true;
            watcher.scanner().setPaper(true);
        }

        const platform::LocalTime at = watcher.tick();
        ASSERT_TRUE(watcher.form().Timer1().Enabled()) << "tick " << tick;

        const std::string stepOne = watcher::stepLogPath(folder, 1, at);
        const std::string stepTwo = watcher::stepLogPath(folder, 2, at);
        if (window_->open) {
            // The guard held: nothing was checked.
            if (--windowTicksLeft == 0) {
                window_->open = false;
            }
            continue;
        }
        stepOneSeconds[static_cast<std::size_t>(secondOfDay(at))] = true;
        ASSERT_EQ(readFile(stepOne), "Checking scanner\r\n") << "tick " << tick;
        lastSawPaper = paper;
        if (paper) {
            ASSERT_EQ(readFile(stepTwo), "Paper detect, start scanning\r\n") << "tick " << tick;
            stepTwoSeconds[static_cast<std::size_t>(secondOfDay(at))] = true;
            ++stepTwoTicks;
            // The scanning program takes the paper and shows its window for a while.
            paper = false;
            watcher.scanner().setPaper(false);
            window_->open = true;
            windowTicksLeft = 1 + static_cast<int>(next() % 4);
        }
    }
    const ProcessUsage end = ProcessUsage::now();

    // Ticks came every five seconds from the first, two seconds after the start, to the last.
    EXPECT_EQ(watcher.time().elapsedMs(), 2000 + std::int64_t{ticks - 1} * 5000);

    // The step logs: one name per step and time of day, so never more than three days' seconds.
    const auto logs = watcher.folder().filesStartingWith("tesk_");
    EXPECT_LE(logs.size(), 3u * 86400u);
    std::set<std::string> expected;
    for (int second = 0; second < 86400; ++second) {
        const platform::LocalTime t{0, 0, 0, second / 3600, second / 60 % 60, second % 60};
        if (stepOneSeconds[static_cast<std::size_t>(second)]) {
            expected.insert(watcher::stepLogPath("", 1, t));
        }
        if (stepTwoSeconds[static_cast<std::size_t>(second)]) {
            expected.insert(watcher::stepLogPath("", 2, t));
        }
    }
    EXPECT_EQ(std::set<std::string>(logs.begin(), logs.end()), expected);
    EXPECT_GT(stepTwoTicks, ticks / static_cast<int>(kPaperEvery) / 2)
        << "paper should have come and gone";
    EXPECT_GT(faults, ticks / kFaultEvery / 2) << "faults should have come and gone";

    EXPECT_EQ(end.openDescriptors, settled.openDescriptors);
    EXPECT_EQ(end.mappings, settled.mappings);
    if (ProcessUsage::residentMemoryIsMeaningful()) {
        EXPECT_LE(end.residentBytes, settled.residentBytes + ProcessUsage::kResidentNoise)
            << "resident memory grew from " << settled.residentBytes << " to " << end.residentBytes
            << " bytes";
    }
    RecordProperty("ticks", ticks);
    RecordProperty("paper_detected", stepTwoTicks);
    RecordProperty("fault_periods", faults);
    RecordProperty("step_logs", static_cast<int>(logs.size()));
    RecordProperty("resident_kib_settled", static_cast<int>(settled.residentBytes / 1024));
    RecordProperty("resident_kib_end", static_cast<int>(end.residentBytes / 1024));
}

}  // namespace
