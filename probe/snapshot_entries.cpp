#include "probe/snapshot_entries.h"

#include <algorithm>
#include <cstdint>

#include "twain/twain_constants.h"

namespace probe {
namespace {

using twain::TIETwainCapabilities;

ListValue listValue(const twain::TIEDoubleList& list) {
    ListValue value{{}, list.RangeMin(), list.RangeMax(), list.RangeStep(), list.CurrentValue()};
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        value.items.push_back(list.Items(i));
    }
    return value;
}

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

struct Row {
    const char* field;
    const char* capabilityName;
    std::uint16_t capability;
    SnapshotValue (*value)(const TIETwainCapabilities&);
    const char* note;
};

// One row: the field's name, the capability's name and number, and how the value is taken.
// clang-format off
#define QUORVEL_PROBE_ROW(field, capability, expression, note)                         \
    Row{#field, #capability, twain::capability,                                        \
        [](const TIETwainCapabilities& c) -> SnapshotValue { return expression; }, note}
// clang-format on

// The feeder and duplex rows come first: they decide whether the watcher can work.
const Row kFeederRows[] = {
    QUORVEL_PROBE_ROW(FeederLoaded, CAP_FEEDERLOADED, c.FeederLoaded, ""),
    QUORVEL_PROBE_ROW(FeederEnabled, CAP_FEEDERENABLED, c.FeederEnabled, ""),
    QUORVEL_PROBE_ROW(PaperDetectable, CAP_PAPERDETECTABLE, c.PaperDetectable, ""),
    QUORVEL_PROBE_ROW(DeviceOnline, CAP_DEVICEONLINE, c.DeviceOnline, ""),
    QUORVEL_PROBE_ROW(AutoFeed, CAP_AUTOFEED, c.AutoFeed, ""),
    QUORVEL_PROBE_ROW(DuplexSupported, CAP_DUPLEX, c.DuplexSupported, ""),
    QUORVEL_PROBE_ROW(DuplexEnabled, CAP_DUPLEXENABLED, c.DuplexEnabled, ""),
};

const Row kImageRows[] = {
    QUORVEL_PROBE_ROW(XResolution, ICAP_XRESOLUTION, listValue(c.XResolution), ""),
    QUORVEL_PROBE_ROW(YResolution, ICAP_YRESOLUTION, listValue(c.YResolution), ""),
    QUORVEL_PROBE_ROW(PixelType, ICAP_PIXELTYPE, listValue(c.PixelType), ""),
    QUORVEL_PROBE_ROW(BitDepth, ICAP_BITDEPTH, listValue(c.BitDepth), ""),
    QUORVEL_PROBE_ROW(XScaling, ICAP_XSCALING, listValue(c.XScaling), ""),
    QUORVEL_PROBE_ROW(YScaling, ICAP_YSCALING, listValue(c.YScaling), ""),
    QUORVEL_PROBE_ROW(PhysicalWidth, ICAP_PHYSICALWIDTH, c.PhysicalWidth, ""),
    QUORVEL_PROBE_ROW(PhysicalHeight, ICAP_PHYSICALHEIGHT, c.PhysicalHeight, ""),
    QUORVEL_PROBE_ROW(Orientation, ICAP_ORIENTATION, listValue(c.Orientation), ""),
    QUORVEL_PROBE_ROW(StandardSize, ICAP_SUPPORTEDSIZES, listValue(c.StandardSize), ""),
    QUORVEL_PROBE_ROW(Contrast, ICAP_CONTRAST, listValue(c.Contrast), ""),
    QUORVEL_PROBE_ROW(Brightness, ICAP_BRIGHTNESS, listValue(c.Brightness), ""),
    QUORVEL_PROBE_ROW(Threshold, ICAP_THRESHOLD, listValue(c.Threshold), ""),
    QUORVEL_PROBE_ROW(Rotation, ICAP_ROTATION, listValue(c.Rotation), ""),
    QUORVEL_PROBE_ROW(Gamma, ICAP_GAMMA, c.Gamma, ""),
    QUORVEL_PROBE_ROW(Highlight, ICAP_HIGHLIGHT, c.Highlight, ""),
    QUORVEL_PROBE_ROW(Shadow, ICAP_SHADOW, c.Shadow, ""),
    QUORVEL_PROBE_ROW(Filter, ICAP_FILTER, static_cast<double>(c.Filter),
                      "the filter number plus one"),
    QUORVEL_PROBE_ROW(AutoBright, ICAP_AUTOBRIGHT, c.AutoBright, ""),
    QUORVEL_PROBE_ROW(AutoDeskew, ICAP_AUTOMATICDESKEW, c.AutoDeskew, ""),
    QUORVEL_PROBE_ROW(AutoBorderDetection, ICAP_AUTOMATICBORDERDETECTION, c.AutoBorderDetection,
                      ""),
    QUORVEL_PROBE_ROW(AutoRotate, ICAP_AUTOMATICROTATE, c.AutoRotate, ""),
    QUORVEL_PROBE_ROW(AutoDiscardBlankPages, ICAP_AUTODISCARDBLANKPAGES,
                      static_cast<double>(c.AutoDiscardBlankPages), ""),
    QUORVEL_PROBE_ROW(AutomaticScan, CAP_AUTOSCAN, c.AutomaticScan, ""),
    QUORVEL_PROBE_ROW(TransferCount, CAP_XFERCOUNT, static_cast<double>(c.TransferCount), ""),
    QUORVEL_PROBE_ROW(ProgressIndicators, CAP_INDICATORS, c.ProgressIndicators, ""),
};

#undef QUORVEL_PROBE_ROW

bool readFailed(const twain::TIESnapshotObservation& observation, std::uint16_t capability) {
    const auto& failed = observation.failedReads;
    return std::find(failed.begin(), failed.end(), capability) != failed.end();
}

void appendRows(std::vector<SnapshotEntry>& entries, const TIETwainCapabilities& capabilities,
                const twain::TIESnapshotObservation& observation, const auto& rows) {
    for (const Row& row : rows) {
        entries.push_back({row.field, row.capabilityName, row.value(capabilities),
                           readFailed(observation, row.capability), row.note});
    }
}

// The unit is not kept in the record: the snapshot reads it, and asks for inches, before the
// resolutions.
SnapshotEntry unitsEntry(const twain::TIESnapshotObservation& observation) {
    SnapshotEntry entry{"Units", "ICAP_UNITS", static_cast<double>(observation.sourceUnit), false,
                        ""};
    switch (observation.unitsStep) {
        case twain::TIEUnitsStep::AlreadyInches:
            entry.note = "inches";
            break;
        case twain::TIEUnitsStep::SetToInches:
            entry.note = "set to inches (0) by the refresh";
            break;
        case twain::TIEUnitsStep::SetRefused:
            entry.note = "inches refused; the resolutions are in this unit";
            break;
        case twain::TIEUnitsStep::ReadFailed:
        case twain::TIEUnitsStep::NotRun:
            entry.value = std::monostate{};
            entry.readFailed = true;
            entry.note = "the resolutions are in the source's own unit";
            break;
    }
    return entry;
}

}  // namespace

std::vector<SnapshotEntry> snapshotEntries(const TIETwainCapabilities& capabilities,
                                           const twain::TIESnapshotObservation& observation) {
    std::vector<SnapshotEntry> entries;
    appendRows(entries, capabilities, observation, kFeederRows);
    entries.push_back(unitsEntry(observation));
    appendRows(entries, capabilities, observation, kImageRows);
    return entries;
}

FeederState feederState(const TIETwainCapabilities& capabilities,
                        const twain::TIESnapshotObservation& observation) {
    if (!observation.taken) {
        return FeederState::Unavailable;
    }
    if (readFailed(observation, twain::CAP_FEEDERLOADED)) {
        return FeederState::Unreadable;
    }
    return capabilities.FeederLoaded ? FeederState::Loaded : FeederState::Empty;
}

}  // namespace probe
