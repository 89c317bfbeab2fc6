// quorvel-probe: shows whoever sets the watcher up how it sees the scanner — the sources, the
// selection of ScanSource, and the capabilities read from the selected source.

#include <clocale>
#include <exception>
#include <iostream>

#include "platform/failure.h"
#include "platform/library_search.h"
#include "probe/command_line.h"
#include "probe/probe_run.h"

int main(int argc, char** argv) {
    // Before any library is loaded by name: never one from the program's own folder.
    platform::limitLibrarySearch();
    // Names in tesk.ini are compared under the user's locale, as the watcher compares them.
    std::setlocale(LC_ALL, "");
    const probe::ParsedCommandLine parsed = probe::parseCommandLine({argv + 1, argv + argc});
    if (!parsed.options) {
        std::cerr << probe::kProgramName << ": " << parsed.error << " (see --help)" << std::endl;
        return probe::kExitUsage;
    }
    if (parsed.options->version) {
        std::cout << probe::kProgramName << " " << QUORVEL_VERSION << std::endl;
        return probe::kExitDone;
    }
    if (parsed.options->help) {
        std::cout << probe::helpText() << std::flush;
        return probe::kExitDone;
    }
    try {
        return probe::runProbe(*parsed.options, std::cout, std::cerr);
    } catch (const std::exception& failure) {
        // A failure of the platform, such as exhausted memory.
        std::cerr << probe::kProgramName << ": " << platform::failureMessage(failure) << std::endl;
        return 1;
    }
}
