#pragma once
// The name the probe explains: the one given on the command line, or else the ScanSource of the
// tesk.ini beside the probe, read as the watcher reads its own.

#include <optional>
#include <string>

#include "probe/probe_report.h"

namespace probe {

struct ConfiguredName {
    std::string name;
    NameOrigin origin = NameOrigin::CommandLine;
    std::string settingsFile;
    std::string settingsProblem;  // why the file could not be read; the name is then empty
};

// `folder` is the program folder, ended by a separator, whose tesk.ini is read without a name.
ConfiguredName configuredName(const std::optional<std::string>& commandLineName,
                              const std::string& folder);

}  // namespace probe
