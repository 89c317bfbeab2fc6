/*
 * Sends a CapabilityRecord's settings to the open source in a fixed order and settles the
 * session's transfer mode. Lists go out only when their change flags are set, and several bools go
 * out only when true. The sentinel-valued numbers go out only when set, while compression, pixel
 * flavour and the unit are sent on every run. The pixel type result is passed through the
 * planar/chunky step and then decides whether a buffered memory transfer is tried at all.
 */
#include "twain/capability_write_back.h"

#include "twain/acquire_frame.h"
#include "twain/capability_readers.h"
#include "twain/capability_snapshot.h"
#include "twain/capability_writers.h"
#include "twain/twain_constants.h"

namespace twain {
namespace {

void setListIfChanged(TIETwainSession& s, TIEDoubleList& list, std::uint16_t capability) {
    if (!list.Changed().empty()) {
        SetDoubleAsFIX32Capability(s, list, capability);
    }
}

void setListIfChanged(TIETwainSession& s, TIEIntegerList& list, std::uint16_t capability) {
    if (!list.Changed().empty()) {
        SetIntegerAsUINT16Capability(s, list, capability);
    }
}

// A false value is never sent, so the source keeps its own setting for that capability.
void setTrueIf(TIETwainSession& s, bool condition, std::uint16_t capability) {
    if (condition) {
        SetOnBoolCapability(s, true, capability);
    }
}

// The pixel type first: one above RGB is lowered to RGB before it is sent.
bool sendPixelType(TIETwainSession& s, CapabilityRecord& r) {
    // The record itself is changed, so a pixel type above RGB stays RGB after the call.
    if (r.PixelType.CurrentValue() > TWPT_RGB) {
        r.PixelType.SetCurrentValue(TWPT_RGB);
    }
    return SetIntegerAsUINT16Capability(s, r.PixelType, ICAP_PIXELTYPE);
}

// The pixel flavour: chocolate pixels, then whether the source reports vanilla after all.
void sendPixelFlavor(TIETwainSession& s) {
    SetOneUINT16Capability(s, TWPF_CHOCOLATE, ICAP_PIXELFLAVOR);
    TIEIntegerList flavor;
    // This is false when the read fails or the current flavour is anything but vanilla.
    s.VanillaFlavor =
        GetUINT16asInteger(s, flavor, ICAP_PIXELFLAVOR) && flavor.CurrentValue() == TWPF_VANILLA;
}

// RGB data asked for chunky when the source delivers it planar.
bool sendPlanarChunky(TIETwainSession& s, CapabilityRecord& r, bool pixelTypeResult) {
    TIEIntegerList planarChunky;
    GetUINT16asInteger(s, planarChunky, ICAP_PLANARCHUNKY);
    // When chunky is requested, its outcome replaces the pixel type result, so a refused chunky
    // request also rules out buffered transfer. Otherwise the result passes through unchanged.
    if (planarChunky.CurrentValue() != TWPC_CHUNKY && pixelTypeResult &&
        r.PixelType.CurrentValue() == TWPT_RGB) {
        return SetOneUINT16Capability(s, TWPC_CHUNKY, ICAP_PLANARCHUNKY);
    }
    return pixelTypeResult;
}

// The transfer: buffered memory when the source offers and accepts it, native otherwise.
void settleTransferMechanism(TIETwainSession& s, bool pixelTypeResult) {
    // A file transfer survives a failed pixel type, but a buffered one falls back to native.
    if (s.TransferMode != kTransferBuffered || !pixelTypeResult) {
        if (s.TransferMode != kTransferFile) {
            s.TransferMode = kTransferNative;
        }
        return;
    }
    TIEIntegerList mechanisms;
    GetUINT16asInteger(s, mechanisms, ICAP_XFERMECH);
    // Buffered memory needs three things in turn: TWSX_MEMORY among the offered mechanisms, the
    // set accepted, and the re-read current value being memory. Missing any one of them drops the
    // transfer to native.
    if (mechanisms.IndexOf(TWSX_MEMORY) < 0) {
        s.TransferMode = kTransferNative;
        return;
    }
    if (!SetOneUINT16Capability(s, TWSX_MEMORY, ICAP_XFERMECH)) {
        s.TransferMode = kTransferNative;
        return;
    }
    // Cleared so that the re-read does not build on the first answer.
    mechanisms.Clear();
    GetUINT16asInteger(s, mechanisms, ICAP_XFERMECH);
    if (mechanisms.CurrentValue() != TWSX_MEMORY) {
        s.TransferMode = kTransferNative;
    }
}

// Last, the feeder, the automatic corrections, the counts and the frame.
void sendFeederAndCorrections(TIETwainSession& s, CapabilityRecord& r) {
    // Sent in both states, unlike the corrections below, which are only ever switched on.
    SetOnBoolCapability(s, r.FeederEnabled, CAP_FEEDERENABLED);
    setTrueIf(s, r.AutoFeed, CAP_AUTOFEED);
    setTrueIf(s, r.AutoDeskew, ICAP_AUTOMATICDESKEW);
    setTrueIf(s, r.AutoBorderDetection, ICAP_AUTOMATICBORDERDETECTION);
    setTrueIf(s, r.AutoRotate, ICAP_AUTOMATICROTATE);
    // -2 is the record's not-set value, and for it the source's own setting is left alone.
    if (r.AutoDiscardBlankPages != -2) {
        SetOneINT32Capability(s, r.AutoDiscardBlankPages, ICAP_AUTODISCARDBLANKPAGES);
    }
    // Exact comparisons: only the marker value itself is left unsent, and not-a-number never
    // goes out.
    if (r.Highlight != -1.0 && r.Highlight == r.Highlight) {
        SetOneDoubleAsFIX32Capability(s, ICAP_HIGHLIGHT, r.Highlight);
    }
    if (r.Shadow != -1.0 && r.Shadow == r.Shadow) {
        SetOneDoubleAsFIX32Capability(s, ICAP_SHADOW, r.Shadow);
    }
    SetOnBoolCapability(s, r.AutomaticScan, CAP_AUTOSCAN);
    if (r.TransferCount != -2) {
        SetOneINT16Capability(s, r.TransferCount, CAP_XFERCOUNT);
    }
    setListIfChanged(s, r.StandardSize, ICAP_SUPPORTEDSIZES);
    setListIfChanged(s, r.Orientation, ICAP_ORIENTATION);
    SetOnBoolCapability(s, r.ProgressIndicators, CAP_INDICATORS);
    // Duplex enablement goes out only when the snapshot found the source duplex-capable.
    if (r.DuplexSupported) {
        SetOnBoolCapability(s, r.DuplexEnabled, CAP_DUPLEXENABLED);
    }
    if (r.AcquireFrameEnabled) {
        SetAcquireFrame(s, r.AcquireFrame.left, r.AcquireFrame.top, r.AcquireFrame.right,
                        r.AcquireFrame.bottom);
    }
}

}  // namespace

bool IETW_SetCapabilities(TIETwainSession& session, CapabilityRecord& r, bool skipCapabilities) {
    if (skipCapabilities) {
        session.TransferMode = kTransferFile;
        return true;
    }
    bool pixelTypeResult = sendPixelType(session, r);
    setListIfChanged(session, r.BitDepth, ICAP_BITDEPTH);
    // Sent before the resolutions and scalings below; its outcome is not used.
    SetUnitsToInches(session);
    setTrueIf(session, r.AutoBright, ICAP_AUTOBRIGHT);
    setListIfChanged(session, r.Brightness, ICAP_BRIGHTNESS);
    setTrueIf(session, r.UndefinedImageSize, ICAP_UNDEFINEDIMAGESIZE);
    setListIfChanged(session, r.Contrast, ICAP_CONTRAST);
    if (r.Filter != 0) {
        // Filter holds the number plus one, so 3 sends filter 2 and 0 sends nothing.
        SetOneUINT16Capability(session, r.Filter - 1, ICAP_FILTER);
    }
    setListIfChanged(session, r.Threshold, ICAP_THRESHOLD);
    setListIfChanged(session, r.Rotation, ICAP_ROTATION);
    sendPixelFlavor(session);
    SetOneUINT16Capability(session, TWCP_NONE, ICAP_COMPRESSION);
    setListIfChanged(session, r.XResolution, ICAP_XRESOLUTION);
    setListIfChanged(session, r.YResolution, ICAP_YRESOLUTION);
    setListIfChanged(session, r.XScaling, ICAP_XSCALING);
    setListIfChanged(session, r.YScaling, ICAP_YSCALING);
    pixelTypeResult = sendPlanarChunky(session, r, pixelTypeResult);
    settleTransferMechanism(session, pixelTypeResult);
    sendFeederAndCorrections(session, r);
    return true;
}

}  // namespace twain
