#include "watcher/twain_feeder.h"

namespace watcher {

std::unique_ptr<ScannerFeeder> makeTwainFeeder() {
    return std::make_unique<TwainFeeder>();
}

}  // namespace watcher
