#include "watcher/form.h"

#include <utility>

#include "platform/dynamic_library.h"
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
        if (scanningProgramRunning()) {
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

// The guard: a window titled "Tesk" shows that the scanning program runs. Without a window system
// no window ever shows, and the scanning program the watcher started last tells instead.
bool TForm1::scanningProgramRunning() const {
    // The handle is read as a signed 32-bit number, as the watcher always has: a window handle
    // is significant in its low 32 bits on 64-bit Windows too, and one that reads negative
    // counts as no window, so the guard lets the tick through exactly when it always did.
    const bool windowFound = static_cast<std::int32_t>(platform::findTopLevelWindow("Tesk")) > 0;
    const bool startedRunning = platform::lastStartedProgramRunning();
    return windowFound || (!platform::windowSystemAvailable() && startedRunning);
}

// The tick's work once the guard let it through: select the source, log, refresh, and start
// the scanning program on paper.
void TForm1::checkFeeder(std::int32_t& step, TextLines& logText) {
    step = 0;
    if (!params_) {
        // Its creation failed at start (the failure was reported then); try again.
        params_ = options_.makeFeeder();
    }
    failWhenManagerMissing();
    params_->SelectSourceByName(settings_.value("ScanSource"));
    selectionFault_.update(params_->selectionFault());
    step = 1;
    logText = {stepOneText(language())};
    writeLog(step, logText);
    // The refresh writes the settings of the last snapshot back to the source before it reads
    // the capabilities again: a source the scanning program left set otherwise is put back as
    // the watcher knows it, and the feeder is read from a snapshot taken after that. The order
    // is part of the calls every tick makes.
    params_->Update();
    refreshFault_.update(params_->refreshFault());
    if (params_->FeederLoaded()) {
        step = 2;
        logText = {stepTwoText(language())};
        writeLog(step, logText);
        numerise();
    }
}

// A build whose manager comes only with a scanner's driver says that it is missing, naming its
// path, as the tick's failure (and on standard error as it starts and ends) rather than watch an
// empty list in silence. Other builds keep their step logs as they were; their refresh says a
// missing manager on standard error.
void TForm1::failWhenManagerMissing() {
    const std::string missing = platform::missingTwainManagerText();
    if (missing.empty()) {
        missingManager_.update(FeederFault{});
        return;
    }
    missingManager_.update(FeederFault{
        missing, "the TWAIN data source manager " + platform::twainManagerPath() + " is there now",
        platform::LinePriority::Error});
    throw platform::Failure(missing);
}

void TForm1::writeLog(std::int32_t step, const TextLines& logText) {
    writeStepLog(folder(), step, logText);
    unwritableLog_.ended("step logs are written again in " + folder());
}

// A failure log that cannot be written either (a full disk, a read-only folder) ends the tick
// here: it is said on standard error once per streak, and the tick goes on to start the timer,
// so the checks resume as soon as the folder takes writes again.
void TForm1::writeFailureLog(std::int32_t step, TextLines& logText, const std::exception& failure) {
    try {
        logText = failureLines(platform::failureMessage(failure));
        writeLog(step, logText);
    } catch (const std::exception& unwritable) {
        unwritableLog_.failed(platform::failureMessage(unwritable));
    }
}

void TForm1::numerise() {
    platform::startProgramHidden(handle_, folder() + "Tesk.exe ", "GO");
}

}  // namespace watcher
