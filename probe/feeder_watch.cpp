#include "probe/feeder_watch.h"

#include <thread>

#include "platform/local_time.h"
#include "probe/json_report.h"
#include "probe/snapshot_entries.h"
#include "probe/text_report.h"
#include "twain/twain_params.h"

namespace probe {
namespace {

// A read-only refresh of the selected source, as EnsureSnapshot takes one; that operation runs
// once per selection, so the watch calls the refresh itself.
FeederState checkFeeder(twain::TIETwainParams& params, twain::SnapshotObservation& observation) {
    observation.taken = false;
    twain::IETW_GetCapabilities(params, params.Capabilities(), false, params.OwnerWindow(),
                                params.ManagerLink());
    return feederState(params.Capabilities(), observation);
}

}  // namespace

void watchFeeder(twain::TIETwainParams& params, twain::SnapshotObservation& observation,
                 FeederState state, const ProbeOptions& options, std::ostream& out) {
    if (!options.json) {
        out << textWatchStart(static_cast<int>(options.interval.count())) << std::flush;
    }
    for (;;) {
        std::this_thread::sleep_for(options.interval);
        const FeederState checked = checkFeeder(params, observation);
        if (checked != state) {
            state = checked;
            const platform::LocalTime now = platform::localTime();
            out << (options.json ? jsonFeederChange(now, state) : textFeederChange(now, state))
                << std::flush;
        }
    }
}

}  // namespace probe
