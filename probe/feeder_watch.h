#pragma once
// --watch: the feeder checked again and again, one line printed at each change of its state.

#include <ostream>

#include "probe/command_line.h"
#include "probe/probe_report.h"
#include "twain/twain_params.h"

namespace probe {

// Runs until the process is stopped. `params` is observed by `observation`; `state` is what the
// report showed.
[[noreturn]] void watchFeeder(twain::TIETwainParams& params,
                              twain::SnapshotObservation& observation, FeederState state,
                              const ProbeOptions& options, std::ostream& out);

}  // namespace probe
