#pragma once
// The capabilities a snapshot reads, in the order it reads them, and where each one lands in the
// capability record. The snapshot follows this table; the probe names its rows after it, and the
// simulated scanner's tests check that the demo scanner answers every row.

#include <cstdint>
#include <span>
#include <variant>

#include "twain/capability_record.h"

namespace twain {

// How a capability is read and stored.
enum class ReadKind : std::uint8_t {
    Fix32List,         // any container of TW_FIX32 into a double list
    Uint16List,        // any container of TW_UINT16 into an integer list
    OneFix32,          // a one-value TW_FIX32 into a double
    OneBool,           // a one-value TW_BOOL
    OneInt32,          // a one-value TW_INT32
    OneInt16,          // a one-value TW_INT16, stored as a 32-bit integer
    OneUint16Plus1,    // a one-value TW_UINT16, stored plus one modulo 256 (the filter)
    OneUint16NotZero,  // a one-value TW_UINT16, stored as "other than 0" (duplex)
};

// The record field a row fills.
using RecordField =
    std::variant<TIEDoubleList CapabilityRecord::*, TIEIntegerList CapabilityRecord::*,
                 double CapabilityRecord::*, bool CapabilityRecord::*,
                 std::int32_t CapabilityRecord::*, std::uint8_t CapabilityRecord::*>;

struct CapabilityRead {
    std::uint16_t capability;
    const char* capabilityName;
    const char* fieldName;
    RecordField field;
    ReadKind kind;
    // Stored when the read fails. A list is cleared and, when `fallbackItem` is set, gets this
    // one item.
    double fallback;
    bool fallbackItem;
};

// Every capability the snapshot reads, in its order. The first two rows, the resolutions, are
// read also when the capabilities are skipped.
std::span<const CapabilityRead> capabilityReads();
inline constexpr std::size_t kAlwaysReadRows = 2;

// The row of a field, by its name; none for a field no snapshot reads.
const CapabilityRead* capabilityReadOf(const char* fieldName);

// Whether a row's reader takes only one-value containers.
bool readsOneValue(ReadKind kind);

}  // namespace twain
