#pragma once
// The bridge's own log: one line per SANE call that failed, with SANE's text for the status, in
// the file named by the environment variable QUORVEL_SANE_LOG. Without it nothing is written.
// Each line is appended with one write, so several processes can share the file.

#include <sane/sane.h>

#include <string>

namespace quorvel_sane {

inline constexpr const char* kLogVariable = "QUORVEL_SANE_LOG";

// "quorvel-sane: DEVICE: WHAT: STATUS TEXT"
void logSaneFailure(const std::string& device, const std::string& what, SANE_Status status);

}  // namespace quorvel_sane
