#pragma once
// Where the simulated manager takes its configuration from: the file named by the environment
// variable QUORVEL_SIM_CONFIG, or, without it, the default configuration. The file is read at
// every MSG_OPENDSM but counts as new only when its path or its content changed since the last
// load, so values a client set persist from one bracket to the next while the file stays as it
// is.

#include <optional>
#include <string>

#include "tools/simscanner/sim_config.h"

namespace simscanner {

inline constexpr const char* kConfigVariable = "QUORVEL_SIM_CONFIG";
inline constexpr const char* kTraceVariable = "QUORVEL_SIM_TRACE";

enum class ConfigChange { Unchanged, Changed, Unreadable };

class ConfigLoader {
  public:
    // Changed: `config` holds the new configuration. Unreadable: the named file cannot be read
    // (`path()` names it); the next readable file counts as changed.
    ConfigChange refresh(SimConfig& config);
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::optional<std::string> lastLoaded_;  // path and content of the last load
};

// The environment variable's value, "" when it is not set.
std::string environmentValue(const char* name);

}  // namespace simscanner
