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
    bool Update() override { return params_.Update(); }
    bool FeederLoaded() override { return params_.FeederLoaded(); }

    // For a benchmark that records the manager calls of the same object.
    twain::TIETwainParams& parameters() { return params_; }

  private:
    twain::TIETwainParams params_{nullptr, true};
};

}  // namespace watcher
