#pragma once
// What a snapshot noticed beyond the values it stores: which reads failed and left their
// fallback, and what the units step found. A diagnostic caller attaches one to the parameters
// object; the snapshot takes the same steps and stores the same values whether or not one is
// attached.

#include <cstdint>
#include <vector>

namespace twain {

// Where a bracket stopped, read from what it already knew: no call is made to learn it.
enum class BracketStop : std::uint8_t {
    NotRun,              // no exchange has run since the observation was attached
    ClientBusy,          // another bracket was running; nothing happened at all
    ManagerNotLoaded,    // no library at the manager's path, or one without DSM_Entry
    SourceStillOpen,     // a source an earlier bracket could not close still refuses to close
    ManagerRefusedOpen,  // MSG_OPENDSM was refused
    SourceRefusedOpen,   // MSG_OPENDS was refused
    Completed,           // the source was opened and the exchange ran
};

enum class UnitsStep : std::uint8_t {
    NotRun,         // no snapshot ran it, or the capabilities are skipped
    ReadFailed,     // the unit is unknown; the resolutions are in whatever unit the source uses
    AlreadyInches,  // nothing was sent
    SetToInches,    // the source took inches
    SetRefused,     // the source keeps its own unit
};

struct SnapshotObservation {
    // How the last exchange's bracket ended, and the return code of the refused call (for
    // ManagerRefusedOpen and SourceRefusedOpen; 0 otherwise).
    BracketStop stop = BracketStop::NotRun;
    std::uint16_t refusalCode = 0;
    // The source was opened and the reads ran.
    bool taken = false;
    // The capabilities whose read failed, in the order they were read.
    std::vector<std::uint16_t> failedReads;
    UnitsStep unitsStep = UnitsStep::NotRun;
    // The unit the source reported before the units step; meaningful when the read succeeded.
    std::int32_t sourceUnit = 0;
};

}  // namespace twain
