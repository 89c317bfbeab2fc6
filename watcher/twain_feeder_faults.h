#pragma once
// The words for what went wrong in the TWAIN client's last selection and refresh, worked out from
// what the client already knows (its source list, where its last bracket stopped, which reads
// failed): no call is made to the manager to learn it.

#include <cstdint>
#include <optional>
#include <string>

#include "twain/snapshot_observation.h"
#include "twain/source_list.h"
#include "watcher/feeder_fault.h"

namespace watcher {

// After a refresh that opened `openedName` (empty: the manager's default source). Nothing when
// the refresh learned nothing new (the client was busy, or a source still refuses to close,
// which the client reports itself).
std::optional<FeederFault> refreshFault(const twain::SnapshotObservation& observation,
                                        const std::string& openedName);

// After the selection of `scanSource` in `list`; `watchedIndex` is the entry the refresh opens
// instead when it matched nothing. Nothing while the sources could not be listed (the refresh
// says why).
std::optional<FeederFault> selectionFault(const std::string& scanSource, bool matched, bool listed,
                                          const twain::IdentityList& list,
                                          std::int32_t watchedIndex);

}  // namespace watcher
