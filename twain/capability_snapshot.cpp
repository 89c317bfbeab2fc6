/*
 * Snapshots the open source's capabilities into a CapabilityRecord by walking the read table row
 * by row, each row picking a reader by its kind and storing the decoded value or the row's
 * fallback. IETW_ReadCapabilities saves the change flags of the twelve value lists, sets the unit
 * to inches, reads the two resolution rows and then the rest, and finally restores or clears the
 * flags. An optional SnapshotObservation collects the failed reads and the unit step.
 */
#include "twain/capability_snapshot.h"

#include <array>

#include "twain/acquire_frame.h"
#include "twain/capability_readers.h"
#include "twain/capability_reads.h"
#include "twain/capability_writers.h"
#include "twain/twain_constants.h"

namespace twain {
namespace {

// The twelve value lists whose change flags the snapshot saves and settles.
std::array<TIEList*, 12> valueLists(CapabilityRecord& c) {
    // Twelve is fixed both here and in the saved array of IETW_ReadCapabilities. A list added to
    // the record has its flags settled only if it is added to both.
    return {&c.XResolution, &c.YResolution,  &c.XScaling,    &c.YScaling,
            &c.PixelType,   &c.BitDepth,     &c.Orientation, &c.Contrast,
            &c.Brightness,  &c.StandardSize, &c.Threshold,   &c.Rotation};
}

template <typename Field>
Field& fieldOf(CapabilityRecord& record, const CapabilityRead& row) {
    // std::get throws std::bad_variant_access when the row's member pointer is not of type Field.
    // A table row whose kind and member type disagree therefore fails here.
    return record.*std::get<Field CapabilityRecord::*>(row.field);
}

// A list read; a failed one leaves the list cleared, with the row's one fallback item if it has
// one.
template <typename List>
bool readList(TIETwainSession& s, List& list, const CapabilityRead& row,
              bool (*reader)(TIETwainSession&, List&, std::uint16_t)) {
    if (reader(s, list, row.capability)) {
        return true;
    }
    // Clearing here means a failed read never leaves stale items. The fallback is converted to the
    // type CurrentValue returns, so XScaling gets the single item 1.0 and Orientation the integer
    // 0.
    list.Clear();
    if (row.fallbackItem) {
        list.Add(static_cast<decltype(list.CurrentValue())>(row.fallback));
    }
    return false;
}

// One one-value integer read into `value`; false when it failed.
bool readOneInteger(TIETwainSession& s, const CapabilityRead& row, std::int32_t& value) {
    switch (row.kind) {
        case ReadKind::OneInt32:
            return GetOneINT32asInteger(s, value, row.capability);
        case ReadKind::OneInt16:
            return GetOneINT16asInteger(s, value, row.capability);
        // OneUint16Plus1 and OneUint16NotZero both land here and are read as unsigned 16-bit
        // values.
        default:
            return GetOneUINT16asInteger(s, value, row.capability);
    }
}

// One row of the table: the read, and the value or the fallback stored. False when it failed.
bool readRow(TIETwainSession& s, CapabilityRecord& record, const CapabilityRead& row) {
    switch (row.kind) {
        case ReadKind::Fix32List:
            return readList(s, fieldOf<TIEDoubleList>(record, row), row, GetFix32asDouble);
        case ReadKind::Uint16List:
            return readList(s, fieldOf<TIEIntegerList>(record, row), row, GetUINT16asInteger);
        case ReadKind::OneFix32: {
            double value = 0.0;
            const bool read = GetOneFIX32asDouble(s, value, row.capability);
            fieldOf<double>(record, row) = read ? value : row.fallback;
            return read;
        }
        case ReadKind::OneBool: {
            bool value = false;
            const bool read = GetOneBool(s, value, row.capability);
            // A nonzero fallback gives true. A failed CAP_INDICATORS read therefore stores true,
            // and every other OneBool row stores false.
            fieldOf<bool>(record, row) = read ? value : row.fallback != 0.0;
            return read;
        }
        case ReadKind::OneInt32:
        case ReadKind::OneInt16: {
            std::int32_t value = 0;
            const bool read = readOneInteger(s, row, value);
            fieldOf<std::int32_t>(record, row) =
                read ? value : static_cast<std::int32_t>(row.fallback);
            return read;
        }
        case ReadKind::OneUint16Plus1: {
            std::int32_t value = 0;
            const bool read = readOneInteger(s, row, value);
            // A source filter of 2 is stored as 3. A failed read stores 0, the record's not-set
            // value, and the row's fallback is not used.
            fieldOf<std::uint8_t>(record, row) =
                read ? static_cast<std::uint8_t>((value + 1) % 256) : std::uint8_t{0};
            return read;
        }
        case ReadKind::OneUint16NotZero: {
            std::int32_t value = 0;
            const bool read = readOneInteger(s, row, value);
            fieldOf<bool>(record, row) = read && value != TWDX_NONE;
            return read;
        }
    }
    return false;
}

// The rows of the table, all of them or only those read also when capabilities are skipped.
void readRows(TIETwainSession& s, CapabilityRecord& record, std::span<const CapabilityRead> rows,
              SnapshotObservation* observation) {
    for (const CapabilityRead& row : rows) {
        // A failed row has already stored its fallback; the observation only gets its capability
        // code, in table order.
        if (!readRow(s, record, row) && observation != nullptr) {
            observation->failedReads.push_back(row.capability);
        }
    }
}

}  // namespace

UnitsOutcome SetUnitsToInches(TIETwainSession& session) {
    TIEIntegerList units;
    // A failed read reports ReadFailed with unit 0 and sends nothing.
    if (!GetUINT16asInteger(session, units, ICAP_UNITS)) {
        return {UnitsStep::ReadFailed, 0};
    }
    const std::int32_t sourceUnit = units.CurrentValue();
    if (sourceUnit == TWUN_INCHES) {
        return {UnitsStep::AlreadyInches, sourceUnit};
    }
    units.SetCurrentValue(TWUN_INCHES);
    const bool set = SetIntegerAsUINT16Capability(session, units, ICAP_UNITS);
    return {set ? UnitsStep::SetToInches : UnitsStep::SetRefused, sourceUnit};
}

void IETW_ReadCapabilities(TIETwainSession& session, CapabilityRecord& record,
                           const SnapshotSettings& settings) {
    SnapshotObservation* observation = settings.observation;
    if (observation != nullptr) {
        *observation = SnapshotObservation{};
        observation->taken = true;
    }
    std::array<ChangeSet, 12> saved;
    const auto lists = valueLists(record);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        saved[i] = lists[i]->Changed();
    }
    if (!settings.skipCapabilities) {
        const UnitsOutcome units = SetUnitsToInches(session);
        if (observation != nullptr) {
            observation->unitsStep = units.step;
            observation->sourceUnit = units.sourceUnit;
        }
    }
    const auto rows = capabilityReads();
    // The two resolution rows are read in either mode. With skipCapabilities no unit is set
    // beforehand, and the function returns right after them, before the flags are settled.
    readRows(session, record, rows.first(kAlwaysReadRows), observation);
    if (settings.skipCapabilities) {
        return;
    }
    readRows(session, record, rows.subspan(kAlwaysReadRows), observation);
    // The frame is no capability and is never read in this system (AcquireFrameEnabled stays
    // false), so an observation does not follow it.
    if (record.AcquireFrameEnabled) {
        GetAcquireFrame(session, record.AcquireFrame.left, record.AcquireFrame.top,
                        record.AcquireFrame.right, record.AcquireFrame.bottom);
    }
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // This undoes whatever the reads did to the flags: after a write-back the saved flags
        // return, and otherwise every flag is cleared. A later write-back sends a list only when
        // its flags are not empty, so it skips lists the snapshot merely refreshed.
        lists[i]->SetChanged(settings.writeBack ? saved[i] : ChangeSet{});
    }
}

}  // namespace twain
