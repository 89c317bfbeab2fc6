#pragma once
// TIETwainParams: what the TWAIN client keeps from one conversation with the scanner to the
// next — the installed sources, the selected one, the capability snapshot and the manager link —
// and when a snapshot is taken.

#include <cstdint>
#include <string>

#include "platform/window_handle.h"
#include "twain/capability_record.h"
#include "twain/session.h"
#include "twain/snapshot_observation.h"
#include "twain/source_list.h"

namespace twain {

class TIETwainParams {
  public:
    // `ownerWindow` is the window the owner supplies for TWAIN sessions, the parent of the proxy
    // window; the watcher's object has no owner window, so its proxy window is a top-level one.
    TIETwainParams(platform::WindowHandle ownerWindow, bool multiImageOwner);
    ~TIETwainParams();
    TIETwainParams(const TIETwainParams&) = delete;
    TIETwainParams& operator=(const TIETwainParams&) = delete;

    // Source list and selection by name.
    void FillSourceList();
    std::string SourceName(std::int32_t index);
    // While the name matches nothing in the last listing, the next call lists the sources again.
    bool SelectSourceByName(const std::string& name);

    std::int32_t SelectedSource() const { return selectedSource_; }
    void SetSelectedSource(std::int32_t index);

    bool Update();
    void EnsureSnapshot();
    platform::WindowHandle OwnerWindow() const;

    // Accessors of the capability record; each takes a snapshot first when none is valid,
    // except BufferedTransfer, FileTransfer and UndefinedImageSize.
    TIEDoubleList& XResolution();
    TIEDoubleList& YResolution();
    TIEDoubleList& XScaling();
    TIEDoubleList& YScaling();
    TIEIntegerList& PixelType();
    TIEIntegerList& BitDepth();
    bool FeederEnabled();
    TIEIntegerList& Orientation();
    bool ProgressIndicators();
    double AcquireFrame(std::int32_t side);
    bool BufferedTransfer() const { return capabilities_.BufferedTransfer; }
    bool FileTransfer() const { return capabilities_.FileTransfer; }
    bool DuplexEnabled();
    bool AcquireFrameEnabled();
    bool FeederLoaded();
    bool DuplexSupported();
    TIEDoubleList& Contrast();
    TIEDoubleList& Brightness();
    TIEDoubleList& Threshold();
    TIEDoubleList& Rotation();
    bool UndefinedImageSize() const { return capabilities_.UndefinedImageSize; }
    TIEIntegerList& StandardSize();
    bool AutoFeed();
    bool AutoDeskew();
    bool AutoBorderDetection();
    bool AutoBright();
    bool AutoRotate();
    std::int32_t AutoDiscardBlankPages();
    std::uint8_t Filter();
    double Highlight();
    double Shadow();
    std::int32_t TransferCount();
    bool AutomaticScan();

    // Fields read without a refresh, by the session bracket and by tests.
    bool SkipCapabilities() const { return skipCapabilities_; }
    void SetSkipCapabilities(bool value) { skipCapabilities_ = value; }
    bool SourceListFilled() const { return sourceListFilled_; }
    bool SnapshotValid() const { return snapshotValid_; }
    const IdentityList& SourceList() const { return sourceList_; }
    CapabilityRecord& Capabilities() { return capabilities_; }
    TIETwainManagerLink& ManagerLink() { return managerLink_; }

    // Where the snapshot reports its failed reads and its units step; none by default.
    SnapshotObservation* Observation() const { return observation_; }
    void SetObservation(SnapshotObservation* observation) { observation_ = observation; }

    // The product name a refresh opens the selected source by (see the definition).
    std::string SelectedSourceName() const;

  private:
    CapabilityRecord& snapshot();

    platform::WindowHandle ownerWindow_;
    IdentityList sourceList_;
    std::int32_t selectedSource_ = 0;
    bool sourceListFilled_ = false;
    bool listAgain_ = false;  // the last listing held no source of the name selected by
    bool snapshotValid_ = false;
    CapabilityRecord capabilities_;
    bool skipCapabilities_ = false;
    TIETwainManagerLink managerLink_;
    SnapshotObservation* observation_ = nullptr;
};

// The capability exchange of the parameters object: fills its source list first when that was
// never filled, then opens the selected source and runs the write-back (when `writeBack`) and the
// snapshot into `capabilities`. True only when the source was opened and the exchange ran.
bool IETW_GetCapabilities(TIETwainParams& params, CapabilityRecord& capabilities, bool writeBack,
                          platform::WindowHandle ownerWindow, TIETwainManagerLink& link);

}  // namespace twain
