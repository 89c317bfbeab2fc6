// quorvel: watches the scanner's feeder and starts the scanning program when paper is loaded.

#include <clocale>

#include "platform/crash_reporter.h"
#include "platform/window_system.h"
#include "twain/session.h"
#include "watcher/application.h"
#include "watcher/form.h"

int main(int argc, char** argv) {
    (void)argv;
    // Settings names are compared under the user's locale.
    std::setlocale(LC_ALL, "");
    platform::startWindowSystem();

    static watcher::Application application;
    // The TWAIN proxy window's creation lets the application handle the messages waiting.
    twain::twainGlobals().processApplicationMessages = [] { application.processMessages(); };
    // A scanner that keeps refusing to close is said once on standard error, not at every check.
    twain::twainGlobals().reportCloseRefused = platform::reportCrash;
    watcher::FormOptions options;
    options.hasArgument = argc > 1;
    watcher::TForm1 form(application, std::move(options));
    platform::showMainWindow(form.Handle());
    application.run();
    return 0;
}
