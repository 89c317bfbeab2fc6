#pragma once
// The report as plain text, for a person and for a support request.

#include <string>

#include "platform/local_time.h"
#include "probe/probe_report.h"

namespace probe {

// With `verbose`, every capability whose read failed is marked; without, FeederLoaded alone, the
// one the watcher needs, and a line counts the others.
std::string textReport(const ProbeReport& report, bool verbose);

// The first line of the feeder watch.
std::string textWatchStart(int intervalMs);
// One line of the feeder watch: the local time and the new state.
std::string textFeederChange(const platform::LocalTime& time, FeederState state);

}  // namespace probe
