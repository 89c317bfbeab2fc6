/*
 * Holds the fixed table of capability reads that a snapshot walks, one row per capability. Each
 * row pairs the capability code and its name with the record member it fills, the way it is
 * decoded and the value stored when the read fails. Rows are found either by position through
 * capabilityReads, whose first kAlwaysReadRows entries must stay the two resolutions, or by the
 * record member's name through capabilityReadOf.
 */
#include "twain/capability_reads.h"

#include <array>
#include <cstring>

#include "twain/twain_constants.h"

namespace twain {
namespace {

using R = CapabilityRecord;

// clang-format off
#define QUORVEL_READ(capability, field, kind, fallback, item) \
    CapabilityRead{capability, #capability, #field, &R::field, ReadKind::kind, fallback, item}

// Each row's member must have the type its kind expects (double list, integer list, double, bool,
// int32, or uint8 for OneUint16Plus1), because the snapshot fetches it with std::get. The -2 and
// -1 fallbacks match the record's not-set values. Only XScaling, YScaling and Orientation get a
// fallback item, which is 1.0, 1.0 and 0.
const std::array kReads = {
    QUORVEL_READ(ICAP_XRESOLUTION, XResolution, Fix32List, 0.0, false),
    QUORVEL_READ(ICAP_YRESOLUTION, YResolution, Fix32List, 0.0, false),
    QUORVEL_READ(ICAP_XSCALING, XScaling, Fix32List, 1.0, true),
    QUORVEL_READ(ICAP_YSCALING, YScaling, Fix32List, 1.0, true),
    QUORVEL_READ(ICAP_CONTRAST, Contrast, Fix32List, 0.0, false),
    QUORVEL_READ(ICAP_BRIGHTNESS, Brightness, Fix32List, 0.0, false),
    QUORVEL_READ(ICAP_THRESHOLD, Threshold, Fix32List, 0.0, false),
    QUORVEL_READ(ICAP_ROTATION, Rotation, Fix32List, 0.0, false),
    QUORVEL_READ(ICAP_PIXELTYPE, PixelType, Uint16List, 0.0, false),
    QUORVEL_READ(ICAP_BITDEPTH, BitDepth, Uint16List, 0.0, false),
    QUORVEL_READ(ICAP_GAMMA, Gamma, OneFix32, 2.2, false),
    QUORVEL_READ(ICAP_PHYSICALHEIGHT, PhysicalHeight, OneFix32, 0.0, false),
    QUORVEL_READ(ICAP_PHYSICALWIDTH, PhysicalWidth, OneFix32, 0.0, false),
    QUORVEL_READ(CAP_FEEDERENABLED, FeederEnabled, OneBool, 0.0, false),
    QUORVEL_READ(CAP_AUTOFEED, AutoFeed, OneBool, 0.0, false),
    QUORVEL_READ(ICAP_AUTOMATICDESKEW, AutoDeskew, OneBool, 0.0, false),
    QUORVEL_READ(ICAP_AUTOMATICBORDERDETECTION, AutoBorderDetection, OneBool, 0.0, false),
    QUORVEL_READ(ICAP_AUTOBRIGHT, AutoBright, OneBool, 0.0, false),
    QUORVEL_READ(ICAP_AUTOMATICROTATE, AutoRotate, OneBool, 0.0, false),
    QUORVEL_READ(ICAP_AUTODISCARDBLANKPAGES, AutoDiscardBlankPages, OneInt32, -2.0, false),
    QUORVEL_READ(ICAP_FILTER, Filter, OneUint16Plus1, 0.0, false),
    QUORVEL_READ(ICAP_HIGHLIGHT, Highlight, OneFix32, -1.0, false),
    QUORVEL_READ(ICAP_SHADOW, Shadow, OneFix32, -1.0, false),
    QUORVEL_READ(CAP_AUTOSCAN, AutomaticScan, OneBool, 0.0, false),
    QUORVEL_READ(CAP_DEVICEONLINE, DeviceOnline, OneBool, 0.0, false),
    QUORVEL_READ(CAP_XFERCOUNT, TransferCount, OneInt16, -2.0, false),
    QUORVEL_READ(CAP_FEEDERLOADED, FeederLoaded, OneBool, 0.0, false),
    QUORVEL_READ(CAP_PAPERDETECTABLE, PaperDetectable, OneBool, 0.0, false),
    QUORVEL_READ(CAP_DUPLEXENABLED, DuplexEnabled, OneBool, 0.0, false),
    QUORVEL_READ(CAP_DUPLEX, DuplexSupported, OneUint16NotZero, 0.0, false),
    QUORVEL_READ(ICAP_ORIENTATION, Orientation, Uint16List, 0.0, true),
    QUORVEL_READ(ICAP_SUPPORTEDSIZES, StandardSize, Uint16List, 0.0, false),
    QUORVEL_READ(CAP_INDICATORS, ProgressIndicators, OneBool, 1.0, false),
};

#undef QUORVEL_READ
// clang-format on

}  // namespace

std::span<const CapabilityRead> capabilityReads() {
    return kReads;
}

// A linear search over the member names that the macro stringified, so "XScaling" finds its row.
// The first match wins, and nullptr means no snapshot reads that member.
const CapabilityRead* capabilityReadOf(const char* fieldName) {
    for (const CapabilityRead& read : kReads) {
        if (std::strcmp(read.fieldName, fieldName) == 0) {
            return &read;
        }
    }
    return nullptr;
}

// True for the six kinds that go through the GetOne readers.
bool readsOneValue(ReadKind kind) {
    return kind != ReadKind::Fix32List && kind != ReadKind::Uint16List;
}

}  // namespace twain
