#pragma once
// TForm1, the watcher's one window: the start-up window, its timer and the tick.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/window_handle.h"
#include "watcher/application.h"
#include "watcher/fault_streak.h"
#include "watcher/scanner_feeder.h"
#include "watcher/settings.h"
#include "watcher/step_log.h"
#include "watcher/text_lines.h"
#include "watcher/tick_watchdog.h"
#include "watcher/timer.h"
#include "watcher/unwritable_log_notice.h"

namespace watcher {

struct FormOptions {
    bool hasArgument = false;
    std::function<std::unique_ptr<ScannerFeeder>()> makeFeeder = makeTwainFeeder;
    // Worked out afresh each time a file name is built.
    std::function<std::string()> programFolder;
};

class TForm1 {
  public:
    TForm1(Application& application, FormOptions options);

    void Timer1Timer();
    void numerise();

    TTimer& Timer1() { return Timer1_; }
    platform::WindowHandle Handle() const { return handle_; }
    const Settings& settings() const { return settings_; }

  private:
    void FormCreate();
    bool scanningProgramRunning() const;
    void checkFeeder(std::int32_t& step, TextLines& logText);
    void failWhenManagerMissing();
    void writeLog(std::int32_t step, const TextLines& logText);
    void writeFailureLog(std::int32_t step, TextLines& logText, const std::exception& failure);
    Language language() const;
    std::string folder() const { return options_.programFolder(); }

    Application& application_;
    FormOptions options_;
    TTimer Timer1_;
    platform::WindowHandle handle_ = platform::kNoWindow;
    std::unique_ptr<ScannerFeeder> params_;
    Settings settings_;
    UnwritableLogNotice unwritableLog_;
    FaultStreak missingManager_;
    // Said on standard error as they start and end; the step logs stay as they are.
    FaultStreak selectionFault_;
    FaultStreak refreshFault_;
    TickWatchdog tickWatchdog_{[this] { return folder(); }};
};

}  // namespace watcher
