#pragma once
// The report as JSON, for tools. Texts are the manager's bytes, those from 0x80 as \u00XX.

#include <string>

#include "platform/local_time.h"
#include "probe/probe_report.h"

namespace probe {

// One indented document, ending with a line break.
std::string jsonReport(const ProbeReport& report);

// One line of the feeder watch: {"time": "HH:MM:SS", "feeder": "loaded"}.
std::string jsonFeederChange(const platform::LocalTime& time, FeederState state);

// "loaded", "empty", "unreadable" or "unavailable".
const char* feederStateName(FeederState state);

}  // namespace probe
