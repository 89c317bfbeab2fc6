#pragma once
// `quorvel-keeper --stop`: ends the keeper that holds the folder's lock, and with it its
// watcher, then returns once the lock is free.

#include <chrono>
#include <optional>
#include <string>

namespace keeper {

inline constexpr std::chrono::milliseconds kStopLimit{3000};

// 0 when no keeper runs any more, with `stopped` the process id of the keeper that was stopped
// (none when none ran); 1, with `error` set, when the running keeper could not be reached or
// did not end within the limit.
int stopRunningKeeper(const std::string& lockPath, std::optional<long>& stopped,
                      std::string& error);

}  // namespace keeper
