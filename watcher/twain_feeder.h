#pragma once
// The watcher's parameters object: the TWAIN client, owned by nothing that has a window, so that
// every bracket makes its own top-level proxy window.

#include <string>

#include "twain/twain_params.h"
#include "watcher/scanner_feeder.h"

namespace watcher {

class TwainFeeder final : public ScannerFeeder {
  public:
    TwainFeeder() { params_.SetObservation(&observation_); }

    bool SelectSourceByName(const std::string& name) override {
        selectedName_ = name;
        matched_ = params_.SelectSourceByName(name);
        return matched_;
    }
    bool Update() override {
        refreshed_ = params_.Update();
        return refreshed_;
    }
    // Paper counts only when this tick's refresh read it. A refresh that fails (the scanning
    // program holding the device, say) leaves the record as the last good one saw it, and that
    // paper must not start the scanning program again.
    bool FeederLoaded() override { return refreshed_ && params_.FeederLoaded(); }

    std::optional<FeederFault> selectionFault() const override;
    std::optional<FeederFault> refreshFault() const override;

    // For a benchmark that records the manager calls of the same object.
    twain::TIETwainParams& parameters() { return params_; }

  private:
    twain::TIETwainParams params_{platform::kNoWindow, true};
    // Attached only to say what went wrong: the snapshot takes the same steps with it.
    twain::SnapshotObservation observation_;
    std::string selectedName_;
    bool matched_ = false;
    bool refreshed_ = false;
};

}  // namespace watcher
