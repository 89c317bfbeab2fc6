#pragma once
// The settings file "tesk.ini": read once at start, looked up by name, never written.

#include <cstddef>
#include <string>
#include <string_view>

#include "watcher/text_lines.h"

namespace watcher {

inline constexpr std::string_view kSettingsFileName = "tesk.ini";

// A settings file holds a few hundred bytes; what lies beyond this is not read.
inline constexpr std::size_t kSettingsReadLimit = 1024 * 1024;

class Settings {
  public:
    // Replaces the text with the file's first kSettingsReadLimit bytes, saying on standard error
    // when more was left unread; raises the failure for a file that cannot be opened, leaving
    // the text as it was.
    void load(const std::string& path);

    // The value of the first line, in file order, whose name equals `name` letter case aside;
    // the empty text when none does.
    std::string value(std::string_view name) const;

    // The text is kept once, as read; lines are found in it when looked up.
    TextLines lines() const { return splitLines(text_); }
    std::size_t textSize() const { return text_.size(); }
    void setText(std::string_view text) { text_ = text.substr(0, text.find('\0')); }

  private:
    std::string text_;
};

// A regular file at program folder + "tesk.ini" with a last-write date from 1980 to 2107.
bool settingsFilePresent(const std::string& programFolder);

}  // namespace watcher
