/*
 * Turns the capability record and the snapshot's observation into report rows. Each row table
 * names record fields, and appendRows looks each one up in the snapshot's read table to find its
 * capability and member pointer. It then reads the value through valueOf and marks the row when
 * the observation lists that capability as failed. The Units row is built from the observation
 * alone and sits between the feeder rows and the image rows. feederState derives the feeder
 * verdict from the same record and observation.
 */
#include "probe/snapshot_entries.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "twain/capability_reads.h"
#include "twain/twain_constants.h"

namespace probe {
namespace {

using twain::CapabilityRecord;

// The range bounds, step and current value are copied whatever the container type was; items are
// copied only as many as Count reports.
ListValue listValue(const twain::TIEDoubleList& list) {
    ListValue value{{}, list.RangeMin(), list.RangeMax(), list.RangeStep(), list.CurrentValue()};
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        value.items.push_back(list.Items(i));
    }
    return value;
}

// Mirrors the double overload, widening each integer to double so that both list kinds share one
// ListValue.
ListValue listValue(const twain::TIEIntegerList& list) {
    ListValue value{{},
                    static_cast<double>(list.RangeMin()),
                    static_cast<double>(list.RangeMax()),
                    static_cast<double>(list.RangeStep()),
                    static_cast<double>(list.CurrentValue())};
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        value.items.push_back(static_cast<double>(list.Items(i)));
    }
    return value;
}

// A row of the report: a field of the record, named as the snapshot's read table names it, and
// a note for the reader.
struct Row {
    const char* field;
    const char* note;
};

// The value of a record field, as the report shows it.
SnapshotValue valueOf(const CapabilityRecord& c, const twain::RecordField& field) {
    // The field is a variant of member pointers, and std::visit dispatches on the member's type:
    // lists become a ListValue, bool and double pass through, and any other type is converted to
    // double, so an integer field holding 2 shows as 2.
    return std::visit(
        [&](auto member) -> SnapshotValue {
            const auto& value = c.*member;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, twain::TIEDoubleList> ||
                          std::is_same_v<Value, twain::TIEIntegerList>) {
                return listValue(value);
            } else if constexpr (std::is_same_v<Value, bool> || std::is_same_v<Value, double>) {
                return value;
            } else {
                return static_cast<double>(value);
            }
        },
        field);
}

// The feeder and duplex rows come first: they decide whether the watcher can work.
const Row kFeederRows[] = {
    {"FeederLoaded", ""}, {"FeederEnabled", ""},   {"PaperDetectable", ""}, {"DeviceOnline", ""},
    {"AutoFeed", ""},     {"DuplexSupported", ""}, {"DuplexEnabled", ""},
};

// These rows follow the Units row, in this order, because the resolutions are read in the unit it
// reports.
const Row kImageRows[] = {
    {"XResolution", ""},
    {"YResolution", ""},
    {"PixelType", ""},
    {"BitDepth", ""},
    {"XScaling", ""},
    {"YScaling", ""},
    {"PhysicalWidth", ""},
    {"PhysicalHeight", ""},
    {"Orientation", ""},
    {"StandardSize", ""},
    {"Contrast", ""},
    {"Brightness", ""},
    {"Threshold", ""},
    {"Rotation", ""},
    {"Gamma", ""},
    {"Highlight", ""},
    {"Shadow", ""},
    {"Filter", "the filter number plus one"},
    {"AutoBright", ""},
    {"AutoDeskew", ""},
    {"AutoBorderDetection", ""},
    {"AutoRotate", ""},
    {"AutoDiscardBlankPages", ""},
    {"AutomaticScan", ""},
    {"TransferCount", ""},
    {"ProgressIndicators", ""},
};

// Linear search over the failed capability codes; a capability found here means the record holds
// the fallback value, not a value the source reported.
bool readFailed(const twain::SnapshotObservation& observation, std::uint16_t capability) {
    const auto& failed = observation.failedReads;
    return std::find(failed.begin(), failed.end(), capability) != failed.end();
}

void appendRows(std::vector<SnapshotEntry>& entries, const CapabilityRecord& capabilities,
                const twain::SnapshotObservation& observation, const auto& rows) {
    for (const Row& row : rows) {
        // Every field named in the row tables must have an entry in the read table, because the
        // lookup result is dereferenced without a check.
        const twain::CapabilityRead& read = *twain::capabilityReadOf(row.field);
        entries.push_back({row.field, read.capabilityName, valueOf(capabilities, read.field),
                           readFailed(observation, read.capability), row.note});
    }
}

// The unit is not kept in the record: the snapshot reads it, and asks for inches, before the
// resolutions.
SnapshotEntry unitsEntry(const twain::SnapshotObservation& observation) {
    // The value is the unit the source reported, converted to double; the note says what the
    // refresh did about inches.
    SnapshotEntry entry{"Units", "ICAP_UNITS", static_cast<double>(observation.sourceUnit), false,
                        ""};
    switch (observation.unitsStep) {
        case twain::UnitsStep::AlreadyInches:
            entry.note = "inches";
            break;
        case twain::UnitsStep::SetToInches:
            entry.note = "set to inches (0) by the refresh";
            break;
        case twain::UnitsStep::SetRefused:
            entry.note = "inches refused; the resolutions are in this unit";
            break;
        case twain::UnitsStep::ReadFailed:
        case twain::UnitsStep::NotRun:
            // When the unit could not be read, or that step never ran, the row carries no value
            // and counts as a failed read, so it shows "-" in the text report.
            entry.value = std::monostate{};
            entry.readFailed = true;
            entry.note = "the resolutions are in the source's own unit";
            break;
    }
    return entry;
}

}  // namespace

// Row order is fixed: the seven feeder and duplex rows, then Units, then the image rows.
std::vector<SnapshotEntry> snapshotEntries(const CapabilityRecord& capabilities,
                                           const twain::SnapshotObservation& observation) {
    std::vector<SnapshotEntry> entries;
    appendRows(entries, capabilities, observation, kFeederRows);
    entries.push_back(unitsEntry(observation));
    appendRows(entries, capabilities, observation, kImageRows);
    return entries;
}

FeederState feederState(const CapabilityRecord& capabilities,
                        const twain::SnapshotObservation& observation) {
    // The order of the checks matters: an untaken snapshot is Unavailable before failed reads are
    // consulted, and a failed FeederLoaded read outranks the fallback value stored in the record.
    if (!observation.taken) {
        return FeederState::Unavailable;
    }
    if (readFailed(observation, twain::CAP_FEEDERLOADED)) {
        return FeederState::Unreadable;
    }
    return capabilities.FeederLoaded ? FeederState::Loaded : FeederState::Empty;
}

}  // namespace probe
