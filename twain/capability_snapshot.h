#pragma once
// The capability snapshot: with the source open, the unit set to inches and the capabilities of
// the read table read, in order, into the capability record, each failed read storing its
// fallback.

#include <cstdint>

#include "twain/capability_record.h"
#include "twain/session.h"
#include "twain/snapshot_observation.h"

namespace twain {

// What a snapshot is told by its caller.
struct SnapshotSettings {
    bool writeBack = false;         // a write-back ran first: its change flags are kept
    bool skipCapabilities = false;  // only the resolutions are read, and no unit is set
    SnapshotObservation* observation = nullptr;  // learns the failed reads and the units step
};

void IETW_ReadCapabilities(TIETwainSession& session, CapabilityRecord& record,
                           const SnapshotSettings& settings);

struct UnitsOutcome {
    UnitsStep step = UnitsStep::ReadFailed;
    std::int32_t sourceUnit = 0;  // the unit read, before any change
};

// Asks the source for inches when its current unit is another: an enumeration of the units it
// offered with inches current, then a one-value of inches (as the read filled the list).
UnitsOutcome SetUnitsToInches(TIETwainSession& session);

}  // namespace twain
