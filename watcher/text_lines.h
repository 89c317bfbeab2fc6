#pragma once
// Text as an ordered list of lines, split the way the settings file and failure messages are.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace watcher {

using TextLines = std::vector<std::string>;

// A line ends at CR LF, at a lone CR or at a lone LF; a last line without a break still counts;
// a NUL byte ends the text. Nothing is trimmed.
TextLines splitLines(std::string_view text);

// The same lines, each handed to `visit` in order without being copied, until `visit` returns
// false. Returns false when it was stopped.
bool forEachLine(std::string_view text, const std::function<bool(std::string_view)>& visit);

// Every line followed by CR LF.
std::string joinLinesCrLf(const TextLines& lines);

}  // namespace watcher
