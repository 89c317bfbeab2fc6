#pragma once
// `quorvel-keeper --stop`: ends the keeper that holds the folder's lock, and with it its
// watcher, then returns once the lock is free.

#include <chrono>
#include <string>

namespace keeper {

inline constexpr std::chrono::milliseconds kStopLimit{3000};

// 0 when no keeper runs any more (or none ran); 1, with `error` set, when the running keeper
// could not be reached or did not end within the limit.
int stopRunningKeeper(const std::string& lockPath, std::string& error);

}  // namespace keeper
