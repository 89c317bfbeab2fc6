#pragma once
// The report as plain text, for a person and for a support request.

#include <string>

#include "platform/local_time.h"
#include "probe/probe_report.h"

namespace probe {

std::string textReport(const ProbeReport& report);

// The first line of the feeder watch.
std::string textWatchStart(int intervalMs);
// One line of the feeder watch: the local time and the new state.
std::string textFeederChange(const platform::LocalTime& time, FeederState state);

}  // namespace probe
