#pragma once
// The real watcher — TForm1 with its TWAIN parameters object — in a temporary program folder on
// the simulated scanner, its message loop driven by simulated time, one tick at a time.

#include <filesystem>
#include <memory>
#include <string>

#include "fake_clock.h"
#include "platform/local_time.h"
#include "platform/message_queue.h"
#include "platform/posix/window_system_backend.h"
#include "platform/window_system.h"
#include "temp_folder.h"
#include "tools/simscanner/sim_harness.h"
#include "twain/session.h"
#include "watcher/application.h"
#include "watcher/form.h"

namespace testing_support {

inline const char* const kWatchedSource = "Model X100";
inline const char* const kEnglishSettings = "ScanSource=Model X100\r\nlangue=ANG\r\n";

// A window system on which no window titled "Tesk" ever shows: the watcher's guard is the window
// title alone, as on a desktop, and never holds.
class DesktopWithoutTesk final : public platform::posix::HeadlessWindowSystem {
  public:
    bool available() override { return true; }
};

class RunningWatcher {
  public:
    explicit RunningWatcher(const std::string& scannerConfig,
                            const std::string& settings = kEnglishSettings)
        : scanner_(std::make_unique<simscanner::SimulatedScanner>(scannerConfig)) {
        twain::twainGlobals() = twain::TwainGlobalSettings{};
        // A test's own window system stays; headless, a started Tesk.exe would hold the guard.
        if (!platform::windowSystemAvailable()) {
            platform::posix::installWindowSystem(std::make_unique<DesktopWithoutTesk>());
            ownWindowSystem_ = true;
        }
        folder_.write("tesk.ini", settings);
        // A scanning program that starts and ends at once.
        std::filesystem::create_symlink("/bin/true", folder_.path() / "Tesk.exe");
        watcher::FormOptions options;
        options.hasArgument = true;
        options.programFolder = [folder = folder_.withSeparator()] { return folder; };
        form_ = std::make_unique<watcher::TForm1>(application_, std::move(options));
    }
    ~RunningWatcher() {
        form_.reset();
        twain::twainGlobals() = twain::TwainGlobalSettings{};
        if (ownWindowSystem_) {
            platform::posix::installWindowSystem(nullptr);
        }
    }
    RunningWatcher(const RunningWatcher&) = delete;
    RunningWatcher& operator=(const RunningWatcher&) = delete;

    // Lets the message loop run until it has handled one more timer message: a tick, unless the
    // timer was stopped. Returns the time of day at which it ran.
    platform::LocalTime tick() {
        for (;;) {
            const platform::Message message = platform::waitMessage();
            const platform::LocalTime now = time_.localTime();
            platform::dispatchMessage(message);
            if (message.kind == platform::Message::Kind::Timer) {
                return now;
            }
        }
    }

    FakeClock& time() { return time_; }
    simscanner::SimulatedScanner& scanner() { return *scanner_; }
    const TempFolder& folder() const { return folder_; }
    watcher::TForm1& form() { return *form_; }

  private:
    FakeClock time_;
    std::unique_ptr<simscanner::SimulatedScanner> scanner_;
    TempFolder folder_;
    watcher::Application application_;
    std::unique_ptr<watcher::TForm1> form_;
    bool ownWindowSystem_ = false;
};

}  // namespace testing_support
