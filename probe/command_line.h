#pragma once
// The probe's command line: an optional source name and a few options.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace probe {

struct ProbeOptions {
    // The name to explain; none: the ScanSource of the tesk.ini beside the probe.
    std::optional<std::string> name;
    bool json = false;
    // Only the product names of the listed sources, one a line: for installers and scripts.
    bool names = false;
    bool watch = false;
    std::chrono::milliseconds interval{2000};
    bool help = false;
    bool version = false;
    // --folder=FOLDER: the program folder whose tesk.ini is explained; empty: the probe's own.
    std::string folder;
    // --verbose: each capability whose read failed, and its fallback, in the text report.
    bool verbose = false;
};

// The options, or the one-line reason why the command line is not understood.
struct ParsedCommandLine {
    std::optional<ProbeOptions> options;
    std::string error;
};

// The arguments after the program's own name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string helpText();

}  // namespace probe
