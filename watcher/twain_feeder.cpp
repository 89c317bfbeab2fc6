// The watcher's parameters object: the TWAIN client, owned by nothing that has a window, so that
// every bracket makes its own top-level proxy window.

#include "twain/twain_params.h"
#include "watcher/scanner_feeder.h"

namespace watcher {
namespace {

class TwainFeeder final : public ScannerFeeder {
  public:
    bool SelectSourceByName(const std::string& name) override {
        return params_.SelectSourceByName(name);
    }
    bool Update() override { return params_.Update(); }
    bool FeederLoaded() override { return params_.FeederLoaded(); }

  private:
    twain::TIETwainParams params_{platform::kNoWindow, true};
};

}  // namespace

std::unique_ptr<ScannerFeeder> makeTwainFeeder() {
    return std::make_unique<TwainFeeder>();
}

}  // namespace watcher
