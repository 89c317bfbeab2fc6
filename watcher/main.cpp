// quorvel: watches the scanner's feeder and starts the scanning program when paper is loaded.

#include <clocale>

#include "platform/window_system.h"
#include "watcher/application.h"
#include "watcher/form.h"

int main(int argc, char** argv) {
    (void)argv;
    // Settings names are compared under the user's locale.
    std::setlocale(LC_ALL, "");
    platform::startWindowSystem();

    watcher::Application application;
    watcher::FormOptions options;
    options.hasArgument = argc > 1;
    watcher::TForm1 form(application, std::move(options));
    platform::showMainWindow(form.Handle());
    application.run();
    return 0;
}
