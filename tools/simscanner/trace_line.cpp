/*
 * Converts TraceEntry records to and from tab-separated trace lines and recognises error lines.
 * formatCallLine writes fixed-width hex fields in a fixed order, adding name, cap, con and bytes
 * only for the dat values that carry them. parseCallLine accepts key=value fields in any order, so
 * each written field reads back as written, apart from control characters, which printable turns
 * into '?' so a tab or line feed cannot split a field or line.
 */
#include "tools/simscanner/trace_line.h"

#include <string_view>

#include "tools/simscanner/twain_names.h"
#include "twain/twain_constants.h"

namespace simscanner {
namespace {

constexpr std::string_view kCall = "call";
constexpr std::string_view kError = "error";
constexpr std::string_view kThrown = "thrown";

// The unsigned cast keeps bytes from 0x80 up unchanged, since they are not below 0x20.
std::string printable(std::string_view text) {
    std::string result(text);
    for (char& character : result) {
        if (static_cast<unsigned char>(character) < 0x20 || character == '\x7F') {
            character = '?';
        }
    }
    return result;
}

// Uppercase pairs without separator: {0x06, 0x00, 0x01} gives "060001".
std::string hexBytes(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

// An odd length fails at once. Each pair gets a 0x prefix, so parseUnsigned reads it as hex up to
// 0xFF; an empty field gives no bytes.
std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t index = 0; index < text.size(); index += 2) {
        const auto byte = parseUnsigned("0x" + std::string(text.substr(index, 2)), 0xFF);
        if (!byte) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(*byte));
    }
    return bytes;
}

// Consecutive tabs give empty fields, and an empty line gives one empty field, so the result is
// never empty and front() in parseCallLine always has an element.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// The limit is Number's all-ones value, 0xFFFF for uint16_t, so a larger value fails instead of
// being cut; number keeps its old value on failure.
template <typename Number>
bool parseField(std::string_view text, Number& number) {
    const auto value = parseUnsigned(text, static_cast<Number>(-1));
    if (value) {
        number = static_cast<Number>(*value);
    }
    return value.has_value();
}

// Returns false only for a known numeric or bytes key with a bad value; dest and name take any
// text.
bool parseCallField(std::string_view key, std::string_view value, TraceEntry& entry) {
    if (key == "dg") {
        return parseField(value, entry.dg);
    }
    if (key == "dat") {
        return parseField(value, entry.dat);
    }
    if (key == "msg") {
        return parseField(value, entry.msg);
    }
    if (key == "dest") {
        entry.destination = value;
    } else if (key == "name") {
        entry.productName = value;
    } else if (key == "cap") {
        return parseField(value, entry.cap);
    } else if (key == "con") {
        return parseField(value, entry.conType);
    } else if (key == "bytes") {
        const auto bytes = parseHexBytes(value);
        entry.bytes = bytes.value_or(std::vector<std::uint8_t>());
        return bytes.has_value();
    } else if (key == "rc") {
        if (value == kThrown) {
            entry.returnCode = kReturnCodeThrown;
            return true;
        }
        return parseField(value, entry.returnCode);
    }
    return true;  // a field of a later format
}

}  // namespace

std::string formatCallLine(const TraceEntry& entry) {
    std::string line(kCall);
    line += "\tdg=" + hexNumber(entry.dg, 8);
    line += "\tdat=" + hexNumber(entry.dat, 4);
    line += "\tmsg=" + hexNumber(entry.msg, 4);
    line += "\tdest=" + printable(entry.destination);
    if (entry.dat == twain::DAT_IDENTITY) {
        line += "\tname=" + printable(entry.productName);
    }
    if (entry.dat == twain::DAT_CAPABILITY) {
        line += "\tcap=" + hexNumber(entry.cap, 4);
        line += "\tcon=" + hexNumber(entry.conType, 4);
    }
    if (entry.dat == twain::DAT_CAPABILITY || entry.dat == twain::DAT_IMAGELAYOUT) {
        line += "\tbytes=" + hexBytes(entry.bytes);
    }
    line += "\trc=";
    line += entry.returnCode == kReturnCodeThrown ? std::string(kThrown)
                                                  : hexNumber(entry.returnCode, 4);
    return line;
}

std::string formatErrorLine(const std::string& message) {
    return std::string(kError) + "\t" + printable(message);
}

// One field without '=' or with a bad value rejects the whole line. Fields absent from the line
// keep their defaults, so a missing rc reads as 0.
std::optional<TraceEntry> parseCallLine(const std::string& line) {
    const auto fields = splitTabs(line);
    if (fields.front() != kCall) {
        return std::nullopt;
    }
    TraceEntry entry;
    for (std::size_t index = 1; index < fields.size(); ++index) {
        const auto equals = fields[index].find('=');
        if (equals == std::string_view::npos ||
            !parseCallField(fields[index].substr(0, equals), fields[index].substr(equals + 1),
                            entry)) {
            return std::nullopt;
        }
    }
    return entry;
}

// The message is everything after the first tab, further tabs included.
std::optional<std::string> parseErrorLine(const std::string& line) {
    const std::string prefix = std::string(kError) + "\t";
    if (!line.starts_with(prefix)) {
        return std::nullopt;
    }
    return line.substr(prefix.size());
}

}  // namespace simscanner
