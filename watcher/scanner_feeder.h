#pragma once
// The three calls a tick makes on the TWAIN parameters object, as an interface so that the tick
// can also be driven by a test double.

#include <memory>
#include <optional>
#include <string>

#include "watcher/feeder_fault.h"

namespace watcher {

class ScannerFeeder {
  public:
    virtual ~ScannerFeeder() = default;
    virtual bool SelectSourceByName(const std::string& name) = 0;
    virtual bool Update() = 0;
    virtual bool FeederLoaded() = 0;

    // What the last selection and the last refresh found wrong, for standard error; read from
    // what the object already knows, without a call to the scanner. Nothing (std::nullopt) when
    // they learned nothing, as test doubles do.
    virtual std::optional<FeederFault> selectionFault() const { return std::nullopt; }
    virtual std::optional<FeederFault> refreshFault() const { return std::nullopt; }
};

// The parameters object the watcher runs with.
std::unique_ptr<ScannerFeeder> makeTwainFeeder();

}  // namespace watcher
