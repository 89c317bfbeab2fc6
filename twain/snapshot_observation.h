#pragma once
// What a snapshot noticed beyond the values it stores: which reads failed and left their
// fallback, and what the units step found. A diagnostic caller attaches one to the parameters
// object; the snapshot takes the same steps and stores the same values whether or not one is
// attached.

#include <cstdint>
#include <vector>

namespace twain {

enum class UnitsStep : std::uint8_t {
    NotRun,         // no snapshot ran it, or the capabilities are skipped
    ReadFailed,     // the unit is unknown; the resolutions are in whatever unit the source uses
    AlreadyInches,  // nothing was sent
    SetToInches,    // the source took inches
    SetRefused,     // the source keeps its own unit
};

struct SnapshotObservation {
    // The source was opened and the reads ran.
    bool taken = false;
    // The capabilities whose read failed, in the order they were read.
    std::vector<std::uint16_t> failedReads;
    UnitsStep unitsStep = UnitsStep::NotRun;
    // The unit the source reported before the units step; meaningful when the read succeeded.
    std::int32_t sourceUnit = 0;
};

}  // namespace twain
