#include "twain/capability_write_back.h"

#include "twain/acquire_frame.h"
#include "twain/capability_readers.h"
#include "twain/capability_snapshot.h"
#include "twain/capability_writers.h"
#include "twain/twain_constants.h"
#include "twain/twain_params.h"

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

void setTrueIf(TIETwainSession& s, bool condition, std::uint16_t capability) {
    if (condition) {
        SetOnBoolCapability(s, true, capability);
    }
}

// Steps 1 and 2: a pixel type above RGB is lowered to RGB before it is sent.
bool sendPixelType(TIETwainSession& s, TIETwainParams& p) {
    if (p.PixelType().CurrentValue() > TWPT_RGB) {
        p.PixelType().SetCurrentValue(TWPT_RGB);
    }
    return SetIntegerAsUINT16Capability(s, p.PixelType(), ICAP_PIXELTYPE);
}

// Step 12: chocolate pixels, then whether the source reports vanilla after all.
void sendPixelFlavor(TIETwainSession& s) {
    SetOneUINT16Capability(s, TWPF_CHOCOLATE, ICAP_PIXELFLAVOR);
    TIEIntegerList flavor;
    s.VanillaFlavor =
        GetUINT16asInteger(s, flavor, ICAP_PIXELFLAVOR) && flavor.CurrentValue() == TWPF_VANILLA;
}

// Step 18: RGB data asked for chunky when the source delivers it planar.
bool sendPlanarChunky(TIETwainSession& s, TIETwainParams& p, bool pixelTypeResult) {
    TIEIntegerList planarChunky;
    GetUINT16asInteger(s, planarChunky, ICAP_PLANARCHUNKY);
    if (planarChunky.CurrentValue() != TWPC_CHUNKY && pixelTypeResult &&
        p.PixelType().CurrentValue() == TWPT_RGB) {
        return SetOneUINT16Capability(s, TWPC_CHUNKY, ICAP_PLANARCHUNKY);
    }
    return pixelTypeResult;
}

// Step 19: buffered memory transfer when the source offers and accepts it, native otherwise.
void settleTransferMechanism(TIETwainSession& s, bool pixelTypeResult) {
    if (s.TransferMode != kTransferBuffered || !pixelTypeResult) {
        if (s.TransferMode != kTransferFile) {
            s.TransferMode = kTransferNative;
        }
        return;
    }
    TIEIntegerList mechanisms;
    GetUINT16asInteger(s, mechanisms, ICAP_XFERMECH);
    if (mechanisms.IndexOf(TWSX_MEMORY) < 0) {
        s.TransferMode = kTransferNative;
        return;
    }
    if (!SetOneUINT16Capability(s, TWSX_MEMORY, ICAP_XFERMECH)) {
        s.TransferMode = kTransferNative;
        return;
    }
    mechanisms.Clear();
    GetUINT16asInteger(s, mechanisms, ICAP_XFERMECH);
    if (mechanisms.CurrentValue() != TWSX_MEMORY) {
        s.TransferMode = kTransferNative;
    }
}

// Steps 20 to 34: the feeder, the automatic corrections, the counts and the frame.
void sendFeederAndCorrections(TIETwainSession& s, TIETwainParams& p) {
    SetOnBoolCapability(s, p.FeederEnabled(), CAP_FEEDERENABLED);
    setTrueIf(s, p.AutoFeed(), CAP_AUTOFEED);
    setTrueIf(s, p.AutoDeskew(), ICAP_AUTOMATICDESKEW);
    setTrueIf(s, p.AutoBorderDetection(), ICAP_AUTOMATICBORDERDETECTION);
    setTrueIf(s, p.AutoRotate(), ICAP_AUTOMATICROTATE);
    if (p.AutoDiscardBlankPages() != -2) {
        SetOneINT32Capability(s, p.AutoDiscardBlankPages(), ICAP_AUTODISCARDBLANKPAGES);
    }
    // Exact comparisons: only the marker value itself is left unsent, and not-a-number never
    // goes out.
    if (p.Highlight() != -1.0 && p.Highlight() == p.Highlight()) {
        SetOneDoubleAsFIX32Capability(s, ICAP_HIGHLIGHT, p.Highlight());
    }
    if (p.Shadow() != -1.0 && p.Shadow() == p.Shadow()) {
        SetOneDoubleAsFIX32Capability(s, ICAP_SHADOW, p.Shadow());
    }
    SetOnBoolCapability(s, p.AutomaticScan(), CAP_AUTOSCAN);
    if (p.TransferCount() != -2) {
        SetOneINT16Capability(s, p.TransferCount(), CAP_XFERCOUNT);
    }
    setListIfChanged(s, p.StandardSize(), ICAP_SUPPORTEDSIZES);
    setListIfChanged(s, p.Orientation(), ICAP_ORIENTATION);
    SetOnBoolCapability(s, p.ProgressIndicators(), CAP_INDICATORS);
    if (p.DuplexSupported()) {
        SetOnBoolCapability(s, p.DuplexEnabled(), CAP_DUPLEXENABLED);
    }
    if (p.AcquireFrameEnabled()) {
        SetAcquireFrame(s, p.AcquireFrame(0), p.AcquireFrame(1), p.AcquireFrame(2),
                        p.AcquireFrame(3));
    }
}

}  // namespace

bool IETW_SetCapabilities(TIETwainSession& session) {
    TIETwainParams& p = *session.parameters;
    if (p.SkipCapabilities()) {
        session.TransferMode = kTransferFile;
        return true;
    }
    bool pixelTypeResult = sendPixelType(session, p);
    setListIfChanged(session, p.BitDepth(), ICAP_BITDEPTH);
    SetUnitsToInches(session);
    setTrueIf(session, p.AutoBright(), ICAP_AUTOBRIGHT);
    setListIfChanged(session, p.Brightness(), ICAP_BRIGHTNESS);
    setTrueIf(session, p.UndefinedImageSize(), ICAP_UNDEFINEDIMAGESIZE);
    setListIfChanged(session, p.Contrast(), ICAP_CONTRAST);
    if (p.Filter() != 0) {
        SetOneUINT16Capability(session, p.Filter() - 1, ICAP_FILTER);
    }
    setListIfChanged(session, p.Threshold(), ICAP_THRESHOLD);
    setListIfChanged(session, p.Rotation(), ICAP_ROTATION);
    sendPixelFlavor(session);
    SetOneUINT16Capability(session, TWCP_NONE, ICAP_COMPRESSION);
    setListIfChanged(session, p.XResolution(), ICAP_XRESOLUTION);
    setListIfChanged(session, p.YResolution(), ICAP_YRESOLUTION);
    setListIfChanged(session, p.XScaling(), ICAP_XSCALING);
    setListIfChanged(session, p.YScaling(), ICAP_YSCALING);
    pixelTypeResult = sendPlanarChunky(session, p, pixelTypeResult);
    settleTransferMechanism(session, pixelTypeResult);
    sendFeederAndCorrections(session, p);
    return true;
}

}  // namespace twain
