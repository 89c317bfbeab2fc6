#pragma once
// The settings file "tesk.ini": read once at start, looked up by name, never written.

#include <string>
#include <string_view>

#include "watcher/text_lines.h"

namespace watcher {

inline constexpr std::string_view kSettingsFileName = "tesk.ini";

class Settings {
  public:
    // Replaces the lines with those of the file; raises the failure for a file that cannot be
    // opened, leaving the lines as they were.
    void load(const std::string& path);

    // The value of the first line, in file order, whose name equals `name` letter case aside;
    // the empty text when none does.
    std::string value(std::string_view name) const;

    const TextLines& lines() const { return lines_; }
    void setText(std::string_view text) { lines_ = splitLines(text); }

  private:
    TextLines lines_;
};

// A regular file at program folder + "tesk.ini" with a last-write date from 1980 to 2107.
bool settingsFilePresent(const std::string& programFolder);

}  // namespace watcher
