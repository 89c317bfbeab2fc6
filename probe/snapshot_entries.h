#pragma once
// The capability snapshot as the probe shows it: the record's fields, feeder and duplex first,
// each marked when its read failed and the fallback was stored.

#include <vector>

#include "probe/probe_report.h"
#include "twain/capability_record.h"
#include "twain/snapshot_observation.h"

namespace probe {

std::vector<SnapshotEntry> snapshotEntries(const twain::CapabilityRecord& capabilities,
                                           const twain::SnapshotObservation& observation);

FeederState feederState(const twain::CapabilityRecord& capabilities,
                        const twain::SnapshotObservation& observation);

}  // namespace probe
