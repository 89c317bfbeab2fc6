#pragma once
// The report's last line, for whoever is not a TWAIN specialist: what the watcher will do with
// this scanner, or what stands in the way and what to do about it.

#include <string>

#include "probe/probe_report.h"

namespace probe {

// One line, "Verdict: ..." without its line end.
std::string verdictText(const ProbeReport& report);

}  // namespace probe
