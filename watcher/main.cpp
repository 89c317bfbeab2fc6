// quorvel: watches the scanner's feeder and starts the scanning program when paper is loaded.

#include "platform/crash_reporter.h"
#include "platform/library_search.h"
#include "platform/process_exit.h"
#include "platform/process_hygiene.h"
#include "platform/user_locale.h"
#include "platform/window_system.h"
#include "twain/session.h"
#include "watcher/application.h"
#include "watcher/form.h"
#include "watcher/tick_watchdog.h"

int main(int argc, char** argv) {
    (void)argv;
    // Before any library is loaded by name: never one from the program's own folder.
    platform::limitLibrarySearch();
    // Before anything is opened: nothing may take the place of standard error.
    platform::prepareProcess();
    // Settings names are compared, and system errors said, under the user's locale.
    platform::useUserLocale();
    // A crash inside a driver ends the process at once, for the keeper to start it again.
    platform::endProcessOnCrash(watcher::endOnCrash);
    platform::startWindowSystem();

    static watcher::Application application;
    // The TWAIN proxy window's creation lets the application handle the messages waiting.
    twain::twainGlobals().processApplicationMessages = [] { application.processMessages(); };
    // A scanner that keeps refusing to close is said once on standard error, not at every check.
    // A source that refuses to close is reported, and polling goes on.
    twain::twainGlobals().reportCloseRefused = [](std::string_view message) {
        platform::reportCrash(message, platform::LinePriority::Warning);
    };
    watcher::FormOptions options;
    options.hasArgument = argc > 1;
    watcher::TForm1 form(application, std::move(options));
    platform::showMainWindow(form.Handle());
    application.run();
    return 0;
}
