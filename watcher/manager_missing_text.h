#pragma once
// The words for a TWAIN data source manager found at none of the paths searched for it, shared
// by the watcher's notice and the probe's error.

#include <string>

namespace watcher {

// "no TWAIN data source manager at A, B or C: " and what to do about it.
std::string managerMissingText();

}  // namespace watcher
