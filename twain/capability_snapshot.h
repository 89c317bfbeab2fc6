#pragma once
// The capability snapshot: with the source open, the unit set to inches and the fixed set of
// capabilities read, in order, into the capability record, each failed read storing its
// fallback.

#include <cstdint>

#include "twain/capability_record.h"
#include "twain/session.h"
#include "twain/snapshot_observation.h"

namespace twain {

void IETW_ReadCapabilities(TIETwainSession& session, TIETwainCapabilities& capabilities,
                           bool writeBack);

struct TIEUnitsOutcome {
    TIEUnitsStep step = TIEUnitsStep::ReadFailed;
    std::int32_t sourceUnit = 0;  // the unit read, before any change
};

// Asks the source for inches when its current unit is another: an enumeration of the units it
// offered with inches current, then a one-value of inches (as the read filled the list).
TIEUnitsOutcome SetUnitsToInches(TIETwainSession& session);

}  // namespace twain
