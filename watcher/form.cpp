#include "watcher/form.h"

#include <utility>

#include "platform/failure.h"
#include "platform/message_queue.h"
#include "platform/program_folder.h"
#include "platform/shell.h"
#include "platform/window_system.h"
#include "watcher/startup_window.h"
#include "watcher/step_log.h"

namespace watcher {
namespace {

constexpr std::uint32_t kFirstIntervalMs = 2000;
constexpr std::uint32_t kTickIntervalMs = 5000;

}  // namespace

TForm1::TForm1(Application& application, FormOptions options)
    : application_(application),
      options_(std::move(options)),
      Timer1_(kFirstIntervalMs, [this] { Timer1Timer(); }) {
    if (!options_.programFolder) {
        options_.programFolder = platform::programFolder;
    }
    handle_ = platform::createMainWindow(startupWindowLayout());
    Application::runHandler([this] { FormCreate(); });
}

void TForm1::FormCreate() {
    params_ = options_.makeFeeder();
    settings_ = Settings();
    settings_.load(folder() + std::string(kSettingsFileName));
}

Language TForm1::language() const {
    return languageFromSetting(settings_.value("langue"));
}

void TForm1::Timer1Timer() {
    if (!options_.hasArgument) {
        // The rest of this tick still makes its one check, for people who run it from a script.
        platform::postQuitMessage(0);
    }
    Timer1_.SetEnabled(false);
    Timer1_.SetInterval(kTickIntervalMs);
    TextLines logText;
    std::int32_t step = 0;
    const TickWatchdog::Guard watchdog(tickWatchdog_, step);
    try {
        if (static_cast<std::int32_t>(platform::findTopLevelWindow("Tesk")) > 0) {
            Timer1_.SetEnabled(true);
            return;
        }
        platform::hideWindow(handle_);
        platform::hideApplication();
        application_.processMessages();
        if (!settingsFilePresent(folder())) {
            platform::postQuitMessage(0);
            return;
        }
        checkFeeder(step, logText);
    } catch (const std::exception& failure) {
        writeFailureLog(step, logText, failure);
    }
    logText.clear();
    Timer1_.SetEnabled(true);
}

// Steps 7 to 12 of the tick: select, log, refresh, and start the scanning program on paper.
void TForm1::checkFeeder(std::int32_t& step, TextLines& logText) {
    step = 0;
    if (!params_) {
        // Its creation failed at start (the failure was reported then); try again.
        params_ = options_.makeFeeder();
    }
    params_->SelectSourceByName(settings_.value("ScanSource"));
    step = 1;
    logText = {stepOneText(language())};
    writeStepLog(folder(), step, logText);
    params_->Update();
    if (params_->FeederLoaded()) {
        step = 2;
        logText = {stepTwoText(language())};
        writeStepLog(folder(), step, logText);
        numerise();
    }
}

// A failure here is not caught by the tick: it reaches the crash reporter and the timer stays
// stopped, so a folder that cannot be written ends the checks instead of failing every tick.
void TForm1::writeFailureLog(std::int32_t step, TextLines& logText, const std::exception& failure) {
    logText = failureLines(platform::failureMessage(failure));
    writeStepLog(folder(), step, logText);
}

void TForm1::numerise() {
    platform::startProgramHidden(handle_, folder() + "Tesk.exe ", "GO");
}

}  // namespace watcher
