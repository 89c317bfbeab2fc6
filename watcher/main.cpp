// quorvel: watches the scanner's feeder and starts the scanning program when paper is loaded.

#include <cstdio>
#include <cstring>

#include "platform/crash_reporter.h"
#include "platform/library_search.h"
#include "platform/parent_console.h"
#include "platform/process_exit.h"
#include "platform/process_hygiene.h"
#include "platform/user_locale.h"
#include "platform/window_system.h"
#include "twain/session.h"
#include "watcher/application.h"
#include "watcher/form.h"
#include "watcher/tick_watchdog.h"

namespace {

constexpr const char* kHelpText =
    "Usage: quorvel [ARG]\n"
    "Watches the feeder of the TWAIN source named by ScanSource in the tesk.ini beside this\n"
    "program, and starts Tesk.exe GO from this folder when paper is loaded.\n"
    "  quorvel x          check every five seconds until tesk.ini is deleted (any\n"
    "                     argument but the two below does the same)\n"
    "  quorvel            check once and end\n"
    "  quorvel --version  print the version\n"
    "  quorvel --help     this text\n";

// The two arguments the watcher answers itself; every other argument means "run", as it always
// has, so that a shortcut's argument never changes meaning.
bool answered(int argc, char** argv) {
    if (argc != 2) {
        return false;
    }
    const bool version = std::strcmp(argv[1], "--version") == 0;
    if (!version && std::strcmp(argv[1], "--help") != 0) {
        return false;
    }
    platform::writeToParentConsole();
    if (version) {
        std::printf("quorvel %s\n", QUORVEL_VERSION);
    } else {
        std::fputs(kHelpText, stdout);
    }
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any library is loaded by name: never one from the program's own folder.
    platform::limitLibrarySearch();
    // Before anything is opened: nothing may take the place of standard error.
    platform::prepareProcess();
    if (answered(argc, argv)) {
        return 0;
    }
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
