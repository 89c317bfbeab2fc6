// The faults a test cannot survive in its own process, through the real library in forked
// children: a call that crashes, one that never returns, and `once`, which holds across
// processes; and a call that leaves the floating-point exceptions unmasked.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "eventually.h"
#include "platform/x86_floating_point_state.h"
#include "tests/tools/loaded_manager.h"
#include "tools/simscanner/sim_harness.h"

namespace simscanner {
namespace {

using namespace std::chrono_literals;
using namespace twain;
using testing_manager::identityNamed;
using testing_manager::LoadedManager;
using testing_support::eventually;

// Opens the manager and "Model X100", reads CAP_FEEDERLOADED and closes both again; the result
// is the read's return code.
int readFeeder() {
    LoadedManager manager;
    TW_IDENTITY source = identityNamed("Model X100");
    if (manager.openManager() != TWRC_SUCCESS || manager.openSource(source) != TWRC_SUCCESS) {
        return 100;
    }
    const int returnCode = manager.get(source, CAP_FEEDERLOADED, 0).returnCode;
    manager.closeSource(source);
    manager.closeManager();
    return returnCode;
}

// A forked child that reads the feeder. SIGSEGV gets its default action back, so that a
// sanitizer's handler does not turn the crash into an ordinary exit, and no core is dumped.
class FeederReader {
  public:
    FeederReader() : pid_(::fork()) {
        if (pid_ == 0) {
            ::signal(SIGSEGV, SIG_DFL);
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::_exit(readFeeder());
        }
    }
    ~FeederReader() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    FeederReader(const FeederReader&) = delete;
    FeederReader& operator=(const FeederReader&) = delete;

    bool running() {
        if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) {
            ended_ = true;
        }
        return !ended_;
    }
    // The wait status once the child has ended within a generous limit; -1 if it did not.
    int endStatus() {
        return eventually([&] { return !running(); }, 20s) ? status_ : -1;
    }

  private:
    pid_t pid_;
    bool ended_ = false;
    int status_ = 0;
};

bool diedOfSegmentationFault(int status) {
    return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
}

bool exitedWith(int status, int code) {
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

bool tracedFeederRead(const SimulatedScanner& scanner) {
    for (const auto& call : scanner.trace()) {
        if (call.cap == CAP_FEEDERLOADED) {
            return true;
        }
    }
    return false;
}

TEST(SimDeadlyFaultTest, ACrashingCallKillsTheProcessWithASegmentationFault) {
    SimulatedScanner scanner(sourceSection("Model X100", "get CAP_FEEDERLOADED = crash\n"));
    FeederReader child;
    const int status = child.endStatus();
    EXPECT_TRUE(diedOfSegmentationFault(status)) << "wait status " << status;
    EXPECT_FALSE(tracedFeederRead(scanner));
}

// A call that never returns cannot be proven so in a test; this one is still inside the call
// well after everything before it came back, and has left no trace line for it.
TEST(SimDeadlyFaultTest, AHangingCallNeverReturns) {
    SimulatedScanner scanner(sourceSection("Model X100", "get CAP_FEEDERLOADED = hang\n"));
    FeederReader child;
    ASSERT_TRUE(eventually(
        [&] {
            const auto trace = scanner.trace();
            return !trace.empty() && trace.back().msg == MSG_OPENDS;
        },
        20s));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(child.running());
    EXPECT_FALSE(tracedFeederRead(scanner));
}

// The marker is made before the crash, so the restarted process meets a healthy scanner.
TEST(SimDeadlyFaultTest, OnceActsInTheFirstProcessOnlyAndLeavesItsMarker) {
    SimulatedScanner scanner(sourceSection("Model X100",
                                           "cap CAP_FEEDERLOADED = onevalue bool 1\n"
                                           "get CAP_FEEDERLOADED = once crashed, crash\n"));
    const auto marker = std::filesystem::path(scanner.folder()) / "crashed";
    {
        FeederReader first;
        EXPECT_TRUE(diedOfSegmentationFault(first.endStatus()));
    }
    EXPECT_TRUE(std::filesystem::exists(marker));
    FeederReader second;
    EXPECT_TRUE(exitedWith(second.endStatus(), TWRC_SUCCESS));
}

TEST(SimDeadlyFaultTest, OnceActsAgainWhenItsMarkerIsGone) {
    SimulatedScanner scanner(
        sourceSection("Model X100",
                      "cap CAP_FEEDERLOADED = onevalue bool 1\n"
                      "get CAP_FEEDERLOADED = rc TWRC_CANCEL, once refused\n"));
    EXPECT_EQ(readFeeder(), TWRC_CANCEL);
    EXPECT_EQ(readFeeder(), TWRC_SUCCESS);  // a second load of the library, the same process
    std::filesystem::remove(std::filesystem::path(scanner.folder()) / "refused");
    EXPECT_EQ(readFeeder(), TWRC_CANCEL);
}

#if defined(__i386__) || defined(__x86_64__)

struct UnmaskCase {
    const char* action;
    std::uint16_t x87Masks;  // the x87 exception masks left set after the call
    std::uint32_t sseMasks;  // the MXCSR exception masks left set
};

void PrintTo(const UnmaskCase& row, std::ostream* out) {
    *out << row.action;
}

class UnmaskTest : public testing::TestWithParam<UnmaskCase> {};

// A raw call, with no guard around it: the masks come back as the driver left them. They are
// put back before anything is checked.
TEST_P(UnmaskTest, LeavesTheExceptionsUnmaskedAfterTheCall) {
    SimulatedScanner scanner(
        sourceSection("Model X100", std::string("cap CAP_FEEDERLOADED = onevalue bool 1\n"
                                                "get CAP_FEEDERLOADED = fpunmask ") +
                                        GetParam().action + "\n"));
    const std::uint16_t x87Before = platform::x86::x87ControlWord();
    const std::uint32_t sseBefore = platform::x86::sseControlStatus();
    const int returnCode = readFeeder();
    const std::uint16_t x87After = platform::x86::x87ControlWord();
    const std::uint32_t sseAfter = platform::x86::sseControlStatus();
    platform::x86::setX87ControlWord(x87Before);
    platform::x86::setSseControlStatus(sseBefore);

    EXPECT_EQ(returnCode, TWRC_SUCCESS);
    EXPECT_EQ(x87After & platform::x86::kX87ExceptionMasks, GetParam().x87Masks);
    EXPECT_EQ(sseAfter & platform::x86::kSseExceptionMasks, GetParam().sseMasks);
}

INSTANTIATE_TEST_SUITE_P(SimDeadlyFault, UnmaskTest,
                         testing::Values(UnmaskCase{"sse", platform::x86::kX87ExceptionMasks, 0},
                                         UnmaskCase{"x87", 0, platform::x86::kSseExceptionMasks},
                                         UnmaskCase{"all", 0, 0}));

#endif

}  // namespace
}  // namespace simscanner
