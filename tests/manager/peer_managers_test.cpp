// The same cases on Quorvel's manager and on the standard's own (the TWAIN Working Group's,
// built by the tests with a source folder of their own): the probe's listing and report, and the
// real watcher's step logs and launches, on the virtual source and on the SANE bridge over the
// tests' fake SANE backend. Both managers must give the same.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "eventually.h"
#include "run_folder.h"
#include "scoped_variable.h"
#include "source_folder.h"
#include "temp_folder.h"
#if defined(QUORVEL_SANE_DS)
#include "fake_sane.h"
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using manager_testing::Finished;
using manager_testing::runProgram;
using testing_support::ScopedVariable;
using testing_support::TempFolder;

enum class Manager { Quorvel, WorkingGroup };

const char* nameOf(Manager manager) {
    return manager == Manager::Quorvel ? "Quorvel's manager" : "the Working Group's manager";
}

bool standardManagerInstalled() {
    for (const char* path : {"/usr/local/lib/libtwaindsm.so", "/usr/lib/libtwaindsm.so",
                             "/usr/lib/x86_64-linux-gnu/libtwaindsm.so"}) {
        if (fs::exists(path)) {
            return true;
        }
    }
    return false;
}

// The standard's manager looks for sources in one folder fixed when it was built: one test
// process at a time may fill it.
class PeerFolderLock {
  public:
    PeerFolderLock()
        : descriptor_(::open(QUORVEL_PEER_SOURCES ".lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        ::flock(descriptor_, LOCK_EX);
    }
    ~PeerFolderLock() { ::close(descriptor_); }
    PeerFolderLock(const PeerFolderLock&) = delete;
    PeerFolderLock& operator=(const PeerFolderLock&) = delete;

  private:
    int descriptor_;
};

// What a program folder saw of one run of the watcher checking once.
struct WatcherRun {
    int status = -1;
    std::vector<std::string> stepLogs;  // "STEP: text", in the order of the steps
    std::string launched;               // what the stand-in Tesk.exe was started with
    std::string err;
    bool operator==(const WatcherRun&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WatcherRun& run) {
    out << "status " << run.status << ", logs [";
    for (const auto& log : run.stepLogs) {
        out << log << ";";
    }
    return out << "], launched \"" << run.launched << "\", stderr \"" << run.err << "\"";
}

const char* const kFakeTesk = "#!/bin/sh\ncd \"$(dirname \"$0\")\" && echo \"$*\" >> launched\n";

class PeerManagers : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(QUORVEL_PEER_SOURCES);
        fs::create_directories(QUORVEL_PEER_SOURCES);
    }
    void TearDown() override { fs::remove_all(QUORVEL_PEER_SOURCES); }

    // Points the programs run next at `manager`: Quorvel's found by the programs' own search,
    // beside them, unless the standard's is installed on this machine and would come first.
    std::optional<ScopedVariable> choose(Manager manager) {
        if (manager == Manager::WorkingGroup) {
            return std::optional<ScopedVariable>(std::in_place, "QUORVEL_TWAIN_DSM",
                                                 QUORVEL_PEER_DSM);
        }
        return std::optional<ScopedVariable>(
            std::in_place, "QUORVEL_TWAIN_DSM",
            standardManagerInstalled() ? QUORVEL_TWAINDSM : nullptr);
    }

    // A program folder with `program` and, for Quorvel's manager, the manager beside it.
    static void installProgram(const TempFolder& folder, const char* program, const char* name,
                               Manager manager) {
        fs::copy_file(program, folder.path() / name);
        if (manager == Manager::Quorvel) {
            fs::copy_file(QUORVEL_TWAINDSM, folder.path() / "libquorvel-twaindsm.so",
                          fs::copy_options::skip_existing);
        }
    }

    Finished probe(Manager manager, const std::vector<std::string>& arguments) {
        const auto chosen = choose(manager);
        TempFolder folder;
        installProgram(folder, QUORVEL_PROBE_EXECUTABLE, "quorvel-probe", manager);
        return runProgram(folder.path() / "quorvel-probe", arguments, folder.path());
    }

    WatcherRun checkOnce(Manager manager, const std::string& scanSource) {
        const auto chosen = choose(manager);
        TempFolder folder;
        installProgram(folder, QUORVEL_EXECUTABLE, "quorvel", manager);
        folder.write("tesk.ini", "ScanSource=" + scanSource + "\r\nlangue=ANG\r\n");
        folder.write("Tesk.exe", kFakeTesk);
        fs::permissions(folder.path() / "Tesk.exe", fs::perms::owner_all);
        const Finished finished = runProgram(folder.path() / "quorvel", {}, folder.path());
        WatcherRun run;
        run.status = finished.status;
        run.err = finished.err;
        for (const std::string step : {"1", "2"}) {
            for (const auto& name : folder.filesStartingWith("tesk_" + step)) {
                run.stepLogs.push_back(step + ": " + folder.read(name));
            }
        }
        if (!run.stepLogs.empty() && run.stepLogs.back().rfind("2:", 0) == 0) {
            testing_support::eventually([&] { return folder.exists("launched"); }, 5s);
            run.launched = folder.read("launched");
        }
        return run;
    }

    // The same run on both managers: equal, and as `expected`.
    void expectBothWatchers(const std::string& scanSource, const WatcherRun& expected) {
        const WatcherRun ours = checkOnce(Manager::Quorvel, scanSource);
        const WatcherRun theirs = checkOnce(Manager::WorkingGroup, scanSource);
        EXPECT_EQ(ours, expected) << nameOf(Manager::Quorvel);
        EXPECT_EQ(theirs, expected) << nameOf(Manager::WorkingGroup);
    }

    // The probe's report without its first lines, which name the program and the manager.
    static std::string withoutManagerLine(const std::string& report) {
        const std::size_t line = report.find("TWAIN data source manager: ");
        return line == std::string::npos ? report : report.substr(report.find('\n', line) + 1);
    }

    PeerFolderLock lock_;
    ScopedVariable sources_{"QUORVEL_TWAIN_SOURCES", QUORVEL_PEER_SOURCES};
    TempFolder configuration_;
    ScopedVariable config_{"QUORVEL_SIM_CONFIG", (configuration_.path() / "virtual.conf").string()};
    ScopedVariable trace_{"QUORVEL_SIM_TRACE", nullptr};
};

const WatcherRun kNoPaper{0, {"1: Checking scanner\r\n"}, "", ""};
const WatcherRun kPaper{
    0, {"1: Checking scanner\r\n", "2: Paper detect, start scanning\r\n"}, "GO\n", ""};

TEST_F(PeerManagers, BothListTheVirtualSourceAlikeAndTheProbeReportsTheSame) {
    configuration_.write("virtual.conf", manager_testing::kVirtualSourceConfig);
    manager_testing::installVirtualSource(QUORVEL_PEER_SOURCES);

    const Finished ourNames = probe(Manager::Quorvel, {"--names"});
    const Finished theirNames = probe(Manager::WorkingGroup, {"--names"});
    EXPECT_EQ(ourNames.out, "Model X100\n") << ourNames.err;
    EXPECT_EQ(theirNames.out, ourNames.out) << theirNames.err;

    const Finished ours = probe(Manager::Quorvel, {"Model X100"});
    const Finished theirs = probe(Manager::WorkingGroup, {"Model X100"});
    EXPECT_EQ(ours.status, 0) << ours.err;
    EXPECT_EQ(theirs.status, 0) << theirs.err;
    EXPECT_NE(theirs.out.find("TWAIN data source manager: " QUORVEL_PEER_DSM "\n"),
              std::string::npos);
    EXPECT_EQ(withoutManagerLine(ours.out), withoutManagerLine(theirs.out));
}

TEST_F(PeerManagers, TheWatcherSeesTheVirtualSourcesPaperAlikeOnBoth) {
    configuration_.write("virtual.conf", manager_testing::kVirtualSourceConfig);
    manager_testing::installVirtualSource(QUORVEL_PEER_SOURCES);
    expectBothWatchers("Model X100", kNoPaper);
    configuration_.write("paper", "");
    expectBothWatchers("Model X100", kPaper);
}

#if defined(QUORVEL_SANE_DS)

using testing_support::FakeSane;
using testing_support::kSheetFeeder;
using testing_support::kSheetFeederName;

class PeerManagersOnSane : public PeerManagers {
  protected:
    void SetUp() override {
        PeerManagers::SetUp();
        sane_.setDevices({kSheetFeeder});
        fs::create_directories(fs::path(QUORVEL_PEER_SOURCES) / "quorvel-sane");
        fs::copy_file(QUORVEL_SANE_DS,
                      fs::path(QUORVEL_PEER_SOURCES) / "quorvel-sane" / "quorvel-sane.ds");
    }
    FakeSane sane_;
};

TEST_F(PeerManagersOnSane, BothListTheBridgeAlike) {
    const Finished ours = probe(Manager::Quorvel, {kSheetFeederName});
    const Finished theirs = probe(Manager::WorkingGroup, {kSheetFeederName});
    EXPECT_EQ(ours.status, 0) << ours.err;
    EXPECT_NE(ours.out.find(kSheetFeederName), std::string::npos) << ours.out;
    EXPECT_EQ(withoutManagerLine(ours.out), withoutManagerLine(theirs.out));
}

TEST_F(PeerManagersOnSane, TheSensorStartsTheScanningProgramAlikeOnBoth) {
    expectBothWatchers(kSheetFeederName, kNoPaper);
    sane_.setPaper("dev0", true);
    expectBothWatchers(kSheetFeederName, kPaper);
}

TEST_F(PeerManagersOnSane, AnUnpluggedDeviceLaunchesNothingUntilItReturnsOnBoth) {
    sane_.setPaper("dev0", true);
    expectBothWatchers(kSheetFeederName, kPaper);
    sane_.setDevices({});
    // The watcher says why it sees no paper: the device's name is no longer listed.
    WatcherRun unplugged = kNoPaper;
    unplugged.err =
        "quorvel: ScanSource \"Lorvane Sheet Feeder 9\" matches none of the 1 listed sources: "
        "source 1 \"SANE no device\" is watched instead; name one of them (quorvel-probe lists "
        "them)\n"
        "quorvel: the TWAIN source \"SANE no device\" does not report its feeder (reading "
        "CAP_FEEDERLOADED failed): no paper is seen in it\n";
    expectBothWatchers(kSheetFeederName, unplugged);
    sane_.setDevices({kSheetFeeder});
    expectBothWatchers(kSheetFeederName, kPaper);
}

// In one process, Quorvel's manager keeps its sources loaded between openings; copies installed
// beside the default file make it stand back at the next opening all the same.
TEST_F(PeerManagersOnSane, CopiesInstalledWhileTheManagerRunsReplaceTheDefaultFile) {
    manager_testing::LoadedTwainManager manager(QUORVEL_TWAINDSM);
    ASSERT_EQ(manager.openManager(), twain::TWRC_SUCCESS);
    EXPECT_EQ(manager.listed(), std::vector<std::string>{kSheetFeederName});
    ASSERT_EQ(manager.closeManager(), twain::TWRC_SUCCESS);

    fs::copy_file(QUORVEL_SANE_DS,
                  fs::path(QUORVEL_PEER_SOURCES) / "quorvel-sane" /
                      "quorvel-sane@Lorvane@Sheet%20Feeder%209@quorveltest%3Adev0.ds");
    ASSERT_EQ(manager.openManager(), twain::TWRC_SUCCESS);
    EXPECT_EQ(manager.listed(), std::vector<std::string>{kSheetFeederName})
        << "the device once, through its copy";
    ASSERT_EQ(manager.closeManager(), twain::TWRC_SUCCESS);
}

#endif

}  // namespace
