#pragma once
// quorvel-keeper.log: appended to one line at a time, each opened, written and closed, so that
// the file can be read, moved or deleted while the keeper runs. When a line would take the
// file past its bound (1 MiB), the file first becomes `quorvel-keeper.log.1`, replacing the
// older one. A log that cannot be written costs its line, never the keeper.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/local_time.h"

namespace keeper {

inline constexpr std::string_view kLogFileName = "quorvel-keeper.log";
inline constexpr std::uintmax_t kLogBound = 1024 * 1024;

class KeeperLog {
  public:
    KeeperLog(std::string path, std::function<platform::LocalTime()> now,
              std::uintmax_t bound = kLogBound);

    // Appends the local time, a blank, the line and a line end. Never raises.
    void write(std::string_view line) { writeAt(now(), line); }
    // The same, stamped with `time`, for a line whose time is also used elsewhere.
    void writeAt(const platform::LocalTime& time, std::string_view line);
    platform::LocalTime now() const { return now_(); }

    const std::string& path() const { return path_; }
    std::string oldPath() const { return path_ + ".1"; }

  private:
    void rotateBefore(std::uintmax_t adding);

    std::string path_;
    std::function<platform::LocalTime()> now_;
    std::uintmax_t bound_;
};

}  // namespace keeper
