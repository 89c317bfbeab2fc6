#include "twain/twain_params.h"

#include "twain/capability_exchange.h"
#include "twain/session_manager.h"

namespace twain {

TIETwainParams::TIETwainParams(TIEComponent* owner, bool multiImageOwner)
    : owner_(owner), capabilities_(multiImageOwner) {}

TIETwainParams::~TIETwainParams() {
    IETW_ReleaseManagerLink(managerLink_, OwnerWindow());
}

platform::WindowHandle TIETwainParams::OwnerWindow() const {
    for (const TIEComponent* component = owner_; component != nullptr;
         component = component->Owner()) {
        if (component->IsWindowedControl()) {
            return component->WindowHandle();
        }
    }
    return platform::kNoWindow;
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

TIETwainCapabilities& TIETwainParams::snapshot() {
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
    const TIEAcquireFrame& frame = snapshot().AcquireFrame;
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
