/*
 * One escaping pass serves both forms; only the quoted form also puts a backslash before
 * backslashes and double quotes and then adds the surrounding quotes.
 */
#include "probe/quoted_text.h"

namespace probe {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string escaped(std::string_view bytes, bool quoted) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Each such byte becomes four characters built from its two nibbles: ESC (0x1B) gives \x1B
        // and DEL gives \x7F.
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0x0F];
        } else if (quoted && (c == '\\' || c == '"')) {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string visibleText(std::string_view bytes) {
    return escaped(bytes, false);
}

std::string quotedText(std::string_view bytes) {
    return '"' + escaped(bytes, true) + '"';
}

}  // namespace probe
