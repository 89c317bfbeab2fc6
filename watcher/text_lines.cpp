/*
 * Splits text into lines with a single scanner, forEachLine, that hands out views into the input.
 * splitLines copies each view into a string, and joinLinesCrLf writes the lines back with CR LF.
 */
#include "watcher/text_lines.h"

namespace watcher {

bool forEachLine(std::string_view text, const std::function<bool(std::string_view)>& visit) {
    // Everything from the first NUL on is dropped. Without a NUL, find gives npos and substr keeps
    // the whole text.
    text = text.substr(0, text.find('\0'));
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        if (!visit(text.substr(start, i - start))) {
            return false;
        }
        // CR LF counts as one break, so "a\r\nb" gives "a" and "b". But "a\n\rb" gives "a", "" and
        // "b".
        const bool crLf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        i += crLf ? 2U : 1U;
        start = i;
    }
    // A trailing break adds no empty last line: "a\n" gives only "a".
    return start >= text.size() || visit(text.substr(start));
}

TextLines splitLines(std::string_view text) {
    TextLines lines;
    forEachLine(text, [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

std::string joinLinesCrLf(const TextLines& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace watcher
