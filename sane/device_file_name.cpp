/*
 * Converts between a device's vendor, model and SANE name and a file name for the bridge.
 * encodeFileName percent-encodes each field and joins the three fields between the prefix, '@'
 * separators and suffix. decodeFileName checks the prefix and suffix and splits the middle at '@'
 * into exactly three parts. It decodes each part and refuses any spelling that encodeField would
 * not produce. So only a name that encodeFileName could have made yields a DeviceFileName.
 */
#include "sane/device_file_name.h"

#include <vector>

namespace quorvel_sane {
namespace {

constexpr std::string_view kPrefix = "quorvel-sane@";
constexpr std::string_view kSuffix = ".ds";
// Upper-case digits only, matching hexValue, which rejects lower case so each byte has a single
// spelling.
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool standsForItself(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_';
}

std::string encodeField(std::string_view field) {
    std::string encoded;
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (standsForItself(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            // The high nibble comes first; '.' (0x2E) becomes "%2E" and '@' becomes "%40".
            encoded += kHexDigits[byte >> 4];
            encoded += kHexDigits[byte & 0xF];
        }
    }
    return encoded;
}

std::optional<unsigned> hexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return static_cast<unsigned>(digit - '0');
    }
    if (digit >= 'A' && digit <= 'F') {
        return static_cast<unsigned>(digit - 'A' + 10);
    }
    return std::nullopt;
}

// The field decoded, or empty when it is not canonical.
std::optional<std::string> decodeField(std::string_view field) {
    std::string decoded;
    for (std::size_t at = 0; at < field.size(); ++at) {
        const auto byte = static_cast<unsigned char>(field[at]);
        if (standsForItself(byte)) {
            decoded += field[at];
            continue;
        }
        // The test needs two more characters after '%'. For example, in "ab%4" the '%' sits at 2
        // with size 4, so the field is rejected.
        if (byte != '%' || at + 2 >= field.size()) {
            return std::nullopt;
        }
        const auto high = hexValue(field[at + 1]);
        const auto low = hexValue(field[at + 2]);
        if (!high || !low) {
            return std::nullopt;
        }
        const unsigned value = *high * 16 + *low;
        // A byte such as 'A' written as "%41" is refused, because encodeField always leaves it
        // raw.
        if (value < 0x20 || value == 0x7F || standsForItself(static_cast<unsigned char>(value))) {
            return std::nullopt;  // a control character, or a byte that stands for itself
        }
        decoded += static_cast<char>(value);
        at += 2;
    }
    // An empty field is refused; encodeFileName could produce one, but decodeFileName never
    // accepts it.
    if (decoded.empty()) {
        return std::nullopt;
    }
    return decoded;
}

std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The loop runs to size inclusive so the last part is pushed too. "a@@b" gives three parts
    // with an empty middle, which decodeField then refuses.
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == separator) {
            parts.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    return parts;
}

}  // namespace

std::string encodeFileName(const DeviceFileName& name) {
    return std::string(kPrefix) + encodeField(name.vendor) + "@" + encodeField(name.model) + "@" +
           encodeField(name.device) + std::string(kSuffix);
}

std::optional<DeviceFileName> decodeFileName(std::string_view fileName) {
    // The default name "quorvel-sane.ds" fails here, since its prefix is followed by '.' rather
    // than '@'.
    if (!fileName.starts_with(kPrefix) || !fileName.ends_with(kSuffix)) {
        return std::nullopt;
    }
    const std::string_view fields =
        fileName.substr(kPrefix.size(), fileName.size() - kPrefix.size() - kSuffix.size());
    const auto parts = splitAt(fields, '@');
    // A fourth '@' or a missing one rejects the name, since encoded fields never contain '@'.
    if (parts.size() != 3) {
        return std::nullopt;
    }
    auto vendor = decodeField(parts[0]);
    auto model = decodeField(parts[1]);
    auto device = decodeField(parts[2]);
    if (!vendor || !model || !device) {
        return std::nullopt;
    }
    return DeviceFileName{std::move(*vendor), std::move(*model), std::move(*device)};
}

}  // namespace quorvel_sane
