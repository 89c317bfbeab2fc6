/*
 * Passes the feeder's remembered selection, together with the parameters object's source list and
 * last observation, to the free fault functions, which ask the manager nothing. makeTwainFeeder
 * hands the feeder out as a ScannerFeeder.
 */
#include "watcher/twain_feeder.h"

#include "watcher/twain_feeder_faults.h"

namespace watcher {

std::optional<FeederFault> TwainFeeder::selectionFault() const {
    return watcher::selectionFault(selectedName_, matched_, params_.SourceListFilled(),
                                   params_.SourceList(), params_.SelectedSource());
}

std::optional<FeederFault> TwainFeeder::refreshFault() const {
    return watcher::refreshFault(observation_, params_.SelectedSourceName());
}

std::unique_ptr<ScannerFeeder> makeTwainFeeder() {
    return std::make_unique<TwainFeeder>();
}

}  // namespace watcher
