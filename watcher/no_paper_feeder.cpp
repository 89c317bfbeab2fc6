// Until the TWAIN client is wired in, the watcher's parameters object reports an empty feeder.

#include "watcher/scanner_feeder.h"

namespace watcher {
namespace {

class NoPaperFeeder final : public ScannerFeeder {
  public:
    bool SelectSourceByName(const std::string&) override { return false; }
    bool Update() override { return false; }
    bool FeederLoaded() override { return false; }
};

}  // namespace

std::unique_ptr<ScannerFeeder> makeTwainFeeder() {
    return std::make_unique<NoPaperFeeder>();
}

}  // namespace watcher
