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
    bool Update() override {
        refreshed_ = params_.Update();
        return refreshed_;
    }
    // Paper counts only when this tick's refresh read it. A refresh that fails (the scanning
    // program holding the device, say) leaves the record as the last good one saw it, and that
    // paper must not start the scanning program again.
    bool FeederLoaded() override { return refreshed_ && params_.FeederLoaded(); }

  private:
    twain::TIETwainParams params_{platform::kNoWindow, true};
    bool refreshed_ = false;
};

}  // namespace

std::unique_ptr<ScannerFeeder> makeTwainFeeder() {
    return std::make_unique<TwainFeeder>();
}

}  // namespace watcher
