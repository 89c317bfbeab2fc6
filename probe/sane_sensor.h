#pragma once
// For a source the SANE bridge presents (its ProductFamily is "SANE" and its version text the
// SANE device name), which SANE option its feeder state comes from. The bridge answers it as
// its own capability (sane/sensor_capability.h); the probe asks for it in a short bracket of
// its own after the snapshot, and only for such a source, so other sources are opened once.

#include <optional>
#include <string>

#include "probe/probe_report.h"

namespace probe {

bool isSaneSource(const SourceDescription& source);

// Empty when the manager or the source cannot be opened.
std::optional<SaneSensor> readSaneSensor(const SourceDescription& source);

// The lines the text report adds under the feeder verdict.
std::string saneSensorText(const SaneSensor& sensor);

}  // namespace probe
