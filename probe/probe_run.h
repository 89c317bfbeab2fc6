#pragma once
// One run of the probe: list the sources, explain the selection, take the read-only snapshot,
// print the report, and watch the feeder when asked.

#include <ostream>

#include "probe/command_line.h"

namespace probe {

inline constexpr const char* kProgramName = "quorvel-probe";

enum ExitCode : int {
    kExitDone = 0,
    kExitUsage = 2,
    kExitManagerUnavailable = 3,
    kExitSourceUnavailable = 4,
    kExitNoSourceMatches = 5,
    kExitNotAProgramFolder = 6,
};

// The report goes to `out`; a failure that ends the run, as one line, to `err`.
int runProbe(const ProbeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace probe
