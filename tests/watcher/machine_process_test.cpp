// The real quorvel executable on a machine that works against it: closed or broken standard
// streams, a file-size limit, a named pipe or a huge file as tesk.ini.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>

#include "child_process.h"
#include "temp_folder.h"
#include "tools/simscanner/sim_harness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::eventually;
using testing_support::TempFolder;

// True only for a normal exit with that code; a death by signal gives false.
bool exitedWith(const ChildProcess& process, int code) {
    return WIFEXITED(process.status()) && WEXITSTATUS(process.status()) == code;
}

// Everything waiting in a pipe's reading end, without waiting for more.
std::string drain(int readEnd) {
    ::fcntl(readEnd, F_SETFL, ::fcntl(readEnd, F_GETFL) | O_NONBLOCK);
    // The descriptor is non-blocking, so read returns -1 once the pipe is empty and 0 once every
    // writer has closed; either ends the loop with what was gathered.
    std::string bytes;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(readEnd, chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

// O_CLOEXEC keeps the test's own ends out of the child. A descriptor only reaches the child
// through a dup2 file action, whose target does not carry the flag.
class Pipe {
  public:
    Pipe() { EXPECT_EQ(::pipe2(ends_, O_CLOEXEC), 0); }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int read() const { return ends_[0]; }
    int write() const { return ends_[1]; }
    void closeRead() { closeEnd(0); }
    void closeWrite() { closeEnd(1); }

  private:
    // -1 marks an end as closed, so an early closeRead or closeWrite and the destructor never
    // close the same descriptor twice.
    void closeEnd(int end) {
        if (ends_[end] >= 0) {
            ::close(ends_[end]);
            ends_[end] = -1;
        }
    }
    int ends_[2] = {-1, -1};
};

// The child's working directory is the folder itself, where it finds tesk.ini and writes its step
// logs.
class HostileMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(QUORVEL_EXECUTABLE, folder_.path() / "quorvel");
    }

    std::unique_ptr<ChildProcess> start(const ChildProcess::StreamActions& streams) {
        return std::make_unique<ChildProcess>((folder_.path() / "quorvel").string(),
                                              std::vector<std::string>{"x"},
                                              folder_.path().string(), streams);
    }
    // Puts the given descriptor on the child's standard error (descriptor 2) and leaves 0 and 1 as
    // inherited.
    static ChildProcess::StreamActions standardErrorTo(int descriptor) {
        return [descriptor](posix_spawn_file_actions_t* actions) {
            posix_spawn_file_actions_adddup2(actions, descriptor, 2);
        };
    }
    std::vector<std::string> stepLogs() const { return folder_.filesStartingWith("tesk_"); }
    std::string settingsPath() const { return folder_.withSeparator() + "tesk.ini"; }

    TempFolder folder_;
};

TEST_F(HostileMachine, StartedWithItsStandardStreamsClosedItPutsTheNullDeviceInTheirPlace) {
    folder_.write("tesk.ini", "langue=ANG\r\n");
    // Closing 0, 1 and 2 in the child starts it with no standard streams at all.
    auto quorvel = start([](posix_spawn_file_actions_t* actions) {
        for (int descriptor = 0; descriptor <= 2; ++descriptor) {
            posix_spawn_file_actions_addclose(actions, descriptor);
        }
    });
    ASSERT_TRUE(eventually([&] { return !stepLogs().empty(); }, 10s));
    // Each /proc/<pid>/fd entry is a link to what the descriptor refers to, so all three must lead
    // to /dev/null while the process runs.
    const std::string descriptors = "/proc/" + std::to_string(quorvel->pid()) + "/fd/";
    for (const char* descriptor : {"0", "1", "2"}) {
        std::error_code error;
        EXPECT_EQ(std::filesystem::read_symlink(descriptors + descriptor, error), "/dev/null")
            << descriptor << ": " << error.message();
    }
    // Deleting tesk.ini is what ends a run started with an argument; it must end with code 0.
    std::filesystem::remove(folder_.path() / "tesk.ini");
    ASSERT_TRUE(quorvel->waitForExit(15s));
    EXPECT_TRUE(exitedWith(*quorvel, 0));
}

TEST_F(HostileMachine, AStandardErrorPipeWithoutReaderIsAFailedWriteNotAnEnd) {
    // No tesk.ini: the start reports it, and the first tick ends the run as usual.
    Pipe standardError;
    auto quorvel = start(standardErrorTo(standardError.write()));
    // The read end is closed right after the spawn, leaving the pipe with no reader. The expected
    // exit status 0 means such a write must neither kill the process through SIGPIPE nor end the
    // run early.
    standardError.closeRead();
    ASSERT_TRUE(quorvel->waitForExit(10s));
    EXPECT_TRUE(exitedWith(*quorvel, 0)) << "status " << quorvel->status();
}

// The limit is set around the start, which the child inherits.
class FileSizeLimit {
  public:
    // Lowers only the soft limit and keeps the hard one, so the destructor can raise it back to
    // what getrlimit saw.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        const rlimit limit{bytes, before_.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &before_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit before_{};
};

TEST_F(HostileMachine, UnderAFileSizeLimitALogWriteFailsIsReportedOnceAndTheTicksGoOn) {
    folder_.write("tesk.ini", "langue=ANG\r\n");
    Pipe standardError;
    std::unique_ptr<ChildProcess> quorvel;
    {
        // The limit lasts only for the spawn: the child inherits 4 bytes, and the test process
        // gets its own limit back at the closing brace.
        FileSizeLimit limit(4);
        quorvel = start(standardErrorTo(standardError.write()));
    }
    // Once the test's write end is closed, only the child holds the pipe open.
    standardError.closeWrite();
    std::string reported;
    // The step-1 log, then the failure log of the same step, each cut at four bytes.
    ASSERT_TRUE(eventually(
        [&] {
            // Reads pile up across polls, because the report may arrive in more than one piece.
            reported += drain(standardError.read());
            return !reported.empty();
        },
        10s));
    // The expected text is fixed byte for byte, including a single \xE9 byte; the literal is split
    // so the hex escape ends before "criture".
    EXPECT_EQ(reported,
              "quorvel: Erreur d'\xE9"
              "criture dans le flux\n");
    const auto logs = stepLogs();
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(folder_.read(logs.back()), "Quor");
    // The next tick fails the same way and says nothing more; deleting tesk.ini still ends it.
    ASSERT_TRUE(eventually([&] { return stepLogs().size() >= 2 || !quorvel->running(); }, 10s));
    EXPECT_TRUE(quorvel->running());
    std::filesystem::remove(folder_.path() / "tesk.ini");
    ASSERT_TRUE(quorvel->waitForExit(15s));
    EXPECT_TRUE(exitedWith(*quorvel, 0)) << "status " << quorvel->status();
    // After the first report the pipe must hold nothing more: the repeated failure stays silent.
    EXPECT_EQ(drain(standardError.read()), "");
}

TEST_F(HostileMachine, ANamedPipeAsTheSettingsFileCountsAsAbsentAndNothingWaitsOnIt) {
    // A FIFO with no writer would block an ordinary open for reading; the 10 s wait catches a
    // watcher that hangs there.
    ASSERT_EQ(::mkfifo(settingsPath().c_str(), 0644), 0);
    auto quorvel = std::make_unique<ChildProcess>(
        (folder_.path() / "quorvel").string(), std::vector<std::string>{"x"},
        folder_.path().string(), (folder_.path() / "stderr").string());
    ASSERT_TRUE(quorvel->waitForExit(10s)) << "the watcher hangs on the named pipe";
    EXPECT_TRUE(exitedWith(*quorvel, 0));
    // The FIFO is reported as a file that cannot be opened, with "Invalid argument"; exit code 0
    // and no step log follow, as for a missing file.
    EXPECT_EQ(quorvel->standardError(), "quorvel: Impossible d'ouvrir le fichier \"" +
                                            settingsPath() + "\". Invalid argument\n");
    EXPECT_TRUE(stepLogs().empty());
}

// Resident memory at its highest, from /proc.
std::size_t peakResidentKiB(pid_t process) {
    // Returns the kB figure on the VmHWM line. rfind at position 0 tests for the prefix, and stoul
    // skips the blanks and stops at " kB"; it returns 0 if the line is absent.
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stoul(line.substr(6));
        }
    }
    return 0;
}

TEST_F(HostileMachine, AHugeSettingsFileIsReadOnlyUpToItsBoundAndSaysSo) {
    // A scanner the watcher sees without a fault, so that the only line is the settings file's.
    const simscanner::SimulatedScanner scanner(
        simscanner::sourceSection("Demo Scanner", "cap CAP_FEEDERLOADED = onevalue bool 0\n"));
    {
        std::ofstream settings(settingsPath(), std::ios::binary);
        // 32 MiB of empty lines lie between a first langue line and a second one that lies far
        // past the read bound.
        settings << "langue=ANG\r\n" << std::string(32 * 1024 * 1024, '\n') << "langue=FR\r\n";
    }
    auto quorvel = std::make_unique<ChildProcess>(
        (folder_.path() / "quorvel").string(), std::vector<std::string>{"x"},
        folder_.path().string(), (folder_.path() / "stderr").string());
    ASSERT_TRUE(eventually([&] { return !stepLogs().empty(); }, 10s));
    // The English text of the first log shows that the watcher read the settings and started
    // ticking despite the oversized file.
    EXPECT_EQ(folder_.read(stepLogs().front()), "Checking scanner\r\n");
    // A few MiB of the program's own, the bound's MiB, and room for the sanitizers' shadow.
    EXPECT_LT(peakResidentKiB(quorvel->pid()), 96u * 1024u);
    EXPECT_EQ(quorvel->standardError(),
              "quorvel: the settings file \"" + settingsPath() +
                  "\" is longer than 1048576 bytes: only its first 1048576 bytes were read, "
                  "the rest is ignored\n");
}

}  // namespace
