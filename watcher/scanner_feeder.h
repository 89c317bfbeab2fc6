#pragma once
// The three calls a tick makes on the TWAIN parameters object, as an interface so that the tick
// can also be driven by a test double.

#include <memory>
#include <string>

namespace watcher {

class ScannerFeeder {
  public:
    virtual ~ScannerFeeder() = default;
    virtual bool SelectSourceByName(const std::string& name) = 0;
    virtual bool Update() = 0;
    virtual bool FeederLoaded() = 0;
};

// The parameters object the watcher runs with.
std::unique_ptr<ScannerFeeder> makeTwainFeeder();

}  // namespace watcher
