#pragma once
// The watcher's parameters object: the TWAIN client, owned by nothing that has a window, so that
// every bracket makes its own top-level proxy window.

#include <string>

#include "twain/twain_params.h"
#include "watcher/scanner_feeder.h"

namespace watcher {

class TwainFeeder final : public ScannerFeeder {
  public:
    bool SelectSourceByName(const std::string& name) override {
        return params_.SelectSourceByName(name);
    }
    bool Update() override {
        refreshed_ = params_.Update();
        return refreshed_;
    }
    // Paper counts only when this tick's refresh read it. A refresh that fails (the scanning
    // program holding the device, say) leaves the record as the last good one saw it, and that
    // paper must not start the scanning program again.
    bool FeederLoaded() override { return refreshed_ && params_.FeederLoaded(); }

    // For a benchmark that records the manager calls of the same object.
    twain::TIETwainParams& parameters() { return params_; }

  private:
    twain::TIETwainParams params_{platform::kNoWindow, true};
    bool refreshed_ = false;
};

}  // namespace watcher
