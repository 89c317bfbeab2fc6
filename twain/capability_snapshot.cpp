#include "twain/capability_snapshot.h"

#include <array>

#include "twain/acquire_frame.h"
#include "twain/capability_readers.h"
#include "twain/capability_writers.h"
#include "twain/twain_constants.h"
#include "twain/twain_params.h"

namespace twain {
namespace {

// The twelve value lists whose change flags the snapshot saves and settles.
std::array<TIEList*, 12> valueLists(TIETwainCapabilities& c) {
    return {&c.XResolution, &c.YResolution,  &c.XScaling,    &c.YScaling,
            &c.PixelType,   &c.BitDepth,     &c.Orientation, &c.Contrast,
            &c.Brightness,  &c.StandardSize, &c.Threshold,   &c.Rotation};
}

// A failed read stores its fallback; an attached observation also learns which read it was.
void noteFailedRead(TIETwainSession& s, std::uint16_t capability) {
    if (TIESnapshotObservation* observation = s.parameters->SnapshotObservation()) {
        observation->failedReads.push_back(capability);
    }
}

void readDoubles(TIETwainSession& s, TIEDoubleList& list, std::uint16_t capability,
                 bool addOne = false) {
    if (!GetFix32asDouble(s, list, capability)) {
        noteFailedRead(s, capability);
        list.Clear();
        if (addOne) {
            list.Add(1.0);
        }
    }
}

void readIntegers(TIETwainSession& s, TIEIntegerList& list, std::uint16_t capability,
                  bool addZero = false) {
    if (!GetUINT16asInteger(s, list, capability)) {
        noteFailedRead(s, capability);
        list.Clear();
        if (addZero) {
            list.Add(0);
        }
    }
}

void readBool(TIETwainSession& s, bool& field, std::uint16_t capability, bool fallback) {
    bool value = false;
    const bool read = GetOneBool(s, value, capability);
    if (!read) {
        noteFailedRead(s, capability);
    }
    field = read ? value : fallback;
}

void readDouble(TIETwainSession& s, double& field, std::uint16_t capability, double fallback) {
    double value = 0.0;
    const bool read = GetOneFIX32asDouble(s, value, capability);
    if (!read) {
        noteFailedRead(s, capability);
    }
    field = read ? value : fallback;
}

using IntegerReader = bool (*)(TIETwainSession&, std::int32_t&, std::uint16_t);

// A one-value integer into `value`; false when the read failed.
bool readInteger(TIETwainSession& s, IntegerReader reader, std::int32_t& value,
                 std::uint16_t capability) {
    if (reader(s, value, capability)) {
        return true;
    }
    noteFailedRead(s, capability);
    return false;
}

// Rows 3 to 33 of the read order; rows 1 and 2, the resolutions, are always read.
void readTheRest(TIETwainSession& s, TIETwainCapabilities& c) {
    readDoubles(s, c.XScaling, ICAP_XSCALING, true);
    readDoubles(s, c.YScaling, ICAP_YSCALING, true);
    readDoubles(s, c.Contrast, ICAP_CONTRAST);
    readDoubles(s, c.Brightness, ICAP_BRIGHTNESS);
    readDoubles(s, c.Threshold, ICAP_THRESHOLD);
    readDoubles(s, c.Rotation, ICAP_ROTATION);
    readIntegers(s, c.PixelType, ICAP_PIXELTYPE);
    readIntegers(s, c.BitDepth, ICAP_BITDEPTH);
    readDouble(s, c.Gamma, ICAP_GAMMA, 2.2);
    readDouble(s, c.PhysicalHeight, ICAP_PHYSICALHEIGHT, 0.0);
    readDouble(s, c.PhysicalWidth, ICAP_PHYSICALWIDTH, 0.0);
    readBool(s, c.FeederEnabled, CAP_FEEDERENABLED, false);
    readBool(s, c.AutoFeed, CAP_AUTOFEED, false);
    readBool(s, c.AutoDeskew, ICAP_AUTOMATICDESKEW, false);
    readBool(s, c.AutoBorderDetection, ICAP_AUTOMATICBORDERDETECTION, false);
    readBool(s, c.AutoBright, ICAP_AUTOBRIGHT, false);
    readBool(s, c.AutoRotate, ICAP_AUTOMATICROTATE, false);
    std::int32_t value = 0;
    c.AutoDiscardBlankPages =
        readInteger(s, GetOneINT32asInteger, value, ICAP_AUTODISCARDBLANKPAGES) ? value : -2;
    c.Filter = readInteger(s, GetOneUINT16asInteger, value, ICAP_FILTER)
                   ? static_cast<std::uint8_t>((value + 1) % 256)
                   : std::uint8_t{0};
    readDouble(s, c.Highlight, ICAP_HIGHLIGHT, -1.0);
    readDouble(s, c.Shadow, ICAP_SHADOW, -1.0);
    readBool(s, c.AutomaticScan, CAP_AUTOSCAN, false);
    readBool(s, c.DeviceOnline, CAP_DEVICEONLINE, false);
    c.TransferCount = readInteger(s, GetOneINT16asInteger, value, CAP_XFERCOUNT) ? value : -2;
    readBool(s, c.FeederLoaded, CAP_FEEDERLOADED, false);
    readBool(s, c.PaperDetectable, CAP_PAPERDETECTABLE, false);
    readBool(s, c.DuplexEnabled, CAP_DUPLEXENABLED, false);
    c.DuplexSupported =
        readInteger(s, GetOneUINT16asInteger, value, CAP_DUPLEX) && value != TWDX_NONE;
    readIntegers(s, c.Orientation, ICAP_ORIENTATION, true);
    readIntegers(s, c.StandardSize, ICAP_SUPPORTEDSIZES);
    readBool(s, c.ProgressIndicators, CAP_INDICATORS, true);
    // The frame is no capability and is never read in this system (AcquireFrameEnabled stays
    // false), so an observation does not follow it.
    if (c.AcquireFrameEnabled) {
        GetAcquireFrame(s, c.AcquireFrame.left, c.AcquireFrame.top, c.AcquireFrame.right,
                        c.AcquireFrame.bottom);
    }
}

}  // namespace

TIEUnitsOutcome SetUnitsToInches(TIETwainSession& session) {
    TIEIntegerList units;
    if (!GetUINT16asInteger(session, units, ICAP_UNITS)) {
        return {TIEUnitsStep::ReadFailed, 0};
    }
    const std::int32_t sourceUnit = units.CurrentValue();
    if (sourceUnit == TWUN_INCHES) {
        return {TIEUnitsStep::AlreadyInches, sourceUnit};
    }
    units.SetCurrentValue(TWUN_INCHES);
    const bool set = SetIntegerAsUINT16Capability(session, units, ICAP_UNITS);
    return {set ? TIEUnitsStep::SetToInches : TIEUnitsStep::SetRefused, sourceUnit};
}

void IETW_ReadCapabilities(TIETwainSession& session, TIETwainCapabilities& capabilities,
                           bool writeBack) {
    const bool skip = session.parameters->SkipCapabilities();
    TIESnapshotObservation* observation = session.parameters->SnapshotObservation();
    if (observation != nullptr) {
        *observation = TIESnapshotObservation{};
        observation->taken = true;
    }
    std::array<TIEChangeSet, 12> saved;
    const auto lists = valueLists(capabilities);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        saved[i] = lists[i]->Changed();
    }
    if (!skip) {
        const TIEUnitsOutcome units = SetUnitsToInches(session);
        if (observation != nullptr) {
            observation->unitsStep = units.step;
            observation->sourceUnit = units.sourceUnit;
        }
    }
    readDoubles(session, capabilities.XResolution, ICAP_XRESOLUTION);
    readDoubles(session, capabilities.YResolution, ICAP_YRESOLUTION);
    if (skip) {
        return;
    }
    readTheRest(session, capabilities);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        lists[i]->SetChanged(writeBack ? saved[i] : TIEChangeSet{});
    }
}

}  // namespace twain
