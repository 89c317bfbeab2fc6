#include "watcher/text_lines.h"

namespace watcher {

TextLines splitLines(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    TextLines lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        const bool crLf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        i += crLf ? 2U : 1U;
        start = i;
    }
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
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
