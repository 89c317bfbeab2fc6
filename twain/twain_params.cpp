// The parameters object: the source list and the selection, the lazy and the full refresh, and
// the accessors of the capability record.

#include "twain/twain_params.h"
#include "twain/identity_text.h"

#include "twain/capability_exchange.h"
#include "twain/identity_walk.h"
#include "twain/session_manager.h"
#include "twain/source_selection.h"

namespace twain {

TIETwainParams::TIETwainParams(platform::WindowHandle ownerWindow, bool multiImageOwner)
    : ownerWindow_(ownerWindow), capabilities_(multiImageOwner) {}

TIETwainParams::~TIETwainParams() {
    IETW_ReleaseManagerLink(managerLink_, OwnerWindow());
}

platform::WindowHandle TIETwainParams::OwnerWindow() const {
    return ownerWindow_;
}

namespace {

// The product name at `index`; the empty text past the end of the list, and before its start
// (an index this system never writes).
std::string nameAt(const IdentityList& list, std::int32_t index) {
    if (index >= 0 && index < static_cast<std::int32_t>(list.size())) {
        return productNameOf(*list[static_cast<std::size_t>(index)]);
    }
    return {};
}

}  // namespace

void TIETwainParams::FillSourceList() {
    if (sourceListFilled_) {
        return;
    }
    sourceList_.clear();
    sourceListFilled_ = IETW_GetSourceList(sourceList_, managerLink_, OwnerWindow());
}

std::string TIETwainParams::SourceName(std::int32_t index) {
    FillSourceList();
    return nameAt(sourceList_, index);
}

// Taken as a refresh begins, after its own listing. A listing asked for inside the refresh would
// find the client busy and leave the list empty and unfilled, so an unfilled list names no source
// and the manager's default source is opened.
std::string TIETwainParams::SelectedSourceName() const {
    return sourceListFilled_ ? nameAt(sourceList_, selectedSource_) : std::string();
}

// A scanner switched on after the start is found: while the name matched nothing in the last
// listing, the next selection lists again. Once it matched, the list is kept for the run.
bool TIETwainParams::SelectSourceByName(const std::string& name) {
    if (listAgain_) {
        listAgain_ = false;
        sourceListFilled_ = false;
    }
    FillSourceList();
    const SourceMatch match = matchSourceName(sourceList_, name);
    if (match.index < 0) {
        listAgain_ = sourceListFilled_;
        return false;
    }
    if (match.index != selectedSource_) {
        SetSelectedSource(match.index);
    }
    return true;
}

bool IETW_GetCapabilities(TIETwainParams& params, CapabilityRecord& capabilities, bool writeBack,
                          platform::WindowHandle ownerWindow, TIETwainManagerLink& link) {
    if (!params.SourceListFilled()) {
        params.FillSourceList();
    }
    const ExchangeSettings settings{params.SelectedSourceName(), writeBack,
                                    params.SkipCapabilities(), params.Observation()};
    return exchangeCapabilities(capabilities, settings, ownerWindow, link);
}

void TIETwainParams::EnsureSnapshot() {
    if (snapshotValid_) {
        return;
    }
    IETW_GetCapabilities(*this, capabilities_, false, OwnerWindow(), managerLink_);
    snapshotValid_ = true;
}

bool TIETwainParams::Update() {
    const bool result =
        IETW_GetCapabilities(*this, capabilities_, true, OwnerWindow(), managerLink_);
    snapshotValid_ = true;
    return result;
}

void TIETwainParams::SetSelectedSource(std::int32_t index) {
    if (index == selectedSource_) {
        return;
    }
    selectedSource_ = index;
    snapshotValid_ = false;
    EnsureSnapshot();
}

CapabilityRecord& TIETwainParams::snapshot() {
    EnsureSnapshot();
    return capabilities_;
}

TIEDoubleList& TIETwainParams::XResolution() {
    return snapshot().XResolution;
}
TIEDoubleList& TIETwainParams::YResolution() {
    return snapshot().YResolution;
}
TIEDoubleList& TIETwainParams::XScaling() {
    return snapshot().XScaling;
}
TIEDoubleList& TIETwainParams::YScaling() {
    return snapshot().YScaling;
}
TIEIntegerList& TIETwainParams::PixelType() {
    return snapshot().PixelType;
}
TIEIntegerList& TIETwainParams::BitDepth() {
    return snapshot().BitDepth;
}
bool TIETwainParams::FeederEnabled() {
    return snapshot().FeederEnabled;
}
TIEIntegerList& TIETwainParams::Orientation() {
    return snapshot().Orientation;
}
bool TIETwainParams::ProgressIndicators() {
    return snapshot().ProgressIndicators;
}
bool TIETwainParams::DuplexEnabled() {
    return snapshot().DuplexEnabled;
}
bool TIETwainParams::AcquireFrameEnabled() {
    return snapshot().AcquireFrameEnabled;
}
bool TIETwainParams::FeederLoaded() {
    return snapshot().FeederLoaded;
}
bool TIETwainParams::DuplexSupported() {
    return snapshot().DuplexSupported;
}
TIEDoubleList& TIETwainParams::Contrast() {
    return snapshot().Contrast;
}
TIEDoubleList& TIETwainParams::Brightness() {
    return snapshot().Brightness;
}
TIEDoubleList& TIETwainParams::Threshold() {
    return snapshot().Threshold;
}
TIEDoubleList& TIETwainParams::Rotation() {
    return snapshot().Rotation;
}
TIEIntegerList& TIETwainParams::StandardSize() {
    return snapshot().StandardSize;
}
bool TIETwainParams::AutoFeed() {
    return snapshot().AutoFeed;
}
bool TIETwainParams::AutoDeskew() {
    return snapshot().AutoDeskew;
}
bool TIETwainParams::AutoBorderDetection() {
    return snapshot().AutoBorderDetection;
}
bool TIETwainParams::AutoBright() {
    return snapshot().AutoBright;
}
bool TIETwainParams::AutoRotate() {
    return snapshot().AutoRotate;
}
std::int32_t TIETwainParams::AutoDiscardBlankPages() {
    return snapshot().AutoDiscardBlankPages;
}
std::uint8_t TIETwainParams::Filter() {
    return snapshot().Filter;
}
double TIETwainParams::Highlight() {
    return snapshot().Highlight;
}
double TIETwainParams::Shadow() {
    return snapshot().Shadow;
}
std::int32_t TIETwainParams::TransferCount() {
    return snapshot().TransferCount;
}
bool TIETwainParams::AutomaticScan() {
    return snapshot().AutomaticScan;
}

double TIETwainParams::AcquireFrame(std::int32_t side) {
    const ImageFrame& frame = snapshot().AcquireFrame;
    switch (side) {
        case 0:
            return frame.left;
        case 1:
            return frame.top;
        case 2:
            return frame.right;
        case 3:
            return frame.bottom;
        default:
            return 0.0;
    }
}

}  // namespace twain
