// quorvel: watches the scanner's feeder and starts the scanning program when paper is loaded.

#include <clocale>

#include "platform/process_exit.h"
#include "platform/window_system.h"
#include "twain/session.h"
#include "watcher/application.h"
#include "watcher/form.h"
#include "watcher/tick_watchdog.h"

int main(int argc, char** argv) {
    (void)argv;
    // Settings names are compared under the user's locale.
    std::setlocale(LC_ALL, "");
    // A crash inside a driver ends the process at once, for the keeper to start it again.
    platform::endProcessOnCrash(watcher::endOnCrash);
    platform::startWindowSystem();

    static watcher::Application application;
    // The TWAIN proxy window's creation lets the application handle the messages waiting.
    twain::twainGlobals().processApplicationMessages = [] { application.processMessages(); };
    watcher::FormOptions options;
    options.hasArgument = argc > 1;
    watcher::TForm1 form(application, std::move(options));
    platform::showMainWindow(form.Handle());
    application.run();
    return 0;
}
