/*
 * Turns the words of configuration lines into TWAIN item values, capability containers and call
 * faults, and throws ConfigLineError with a message for anything malformed. Words are split on
 * spaces, tabs and carriage returns. Each item is parsed by its type into a 32-bit word: signed
 * values keep their two's complement bits, and fix32 values are packed as Whole and Frac. A
 * container spec is chosen by its first word, and arrays and enumerations list their items after a
 * colon. A fault line is a set of comma-separated actions, and a `once FILE` among them wraps the
 * rest into a single OnceFault whose marker path is resolved against the configuration folder.
 */
#include "tools/simscanner/config_values.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "tools/simscanner/twain_names.h"
#include "twain/twain_constants.h"

namespace simscanner {
namespace {

using namespace twain;

// With carriage return counted as a blank, the \r that CRLF line ends leave behind never sticks to
// a word.
constexpr std::string_view kBlanks = " \t\r";

// The whole word must parse, in decimal, within [low, high]. from_chars takes a leading minus but
// no plus sign or leading blank, and a value beyond int64 sets an error rather than wrapping.
std::int64_t parseSigned(std::string_view word, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (word.empty() || error != std::errc() || stop != end || value < low || value > high) {
        throw ConfigLineError("not a number from " + std::to_string(low) + " to " +
                              std::to_string(high) + ": " + std::string(word));
    }
    return value;
}

// Turns parseUnsigned's empty result into a ConfigLineError that names the accepted range.
std::uint64_t parseUnsignedOrThrow(std::string_view word, std::uint64_t limit) {
    const auto value = parseUnsigned(word, limit);
    if (!value) {
        throw ConfigLineError("not a number from 0 to " + std::to_string(limit) + ": " +
                              std::string(word));
    }
    return *value;
}

// Only the prefix decides here, and the digits after it are left to the parser that follows.
bool isHex(std::string_view word) {
    return word.starts_with("0x") || word.starts_with("0X");
}

// Both spellings come back as 1 or 0, and mixed case such as True is rejected.
std::uint32_t parseBool(std::string_view word) {
    if (word == "1" || word == "true" || word == "TRUE") {
        return 1;
    }
    if (word == "0" || word == "false" || word == "FALSE") {
        return 0;
    }
    throw ConfigLineError("not a boolean: " + std::string(word));
}

// The nearest 1/65536, half away from zero, as Whole (low half) and Frac (high half).
std::uint32_t parseFix32(std::string_view word) {
    double number = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, number);
    const double scaled = std::round(number * 65536.0);
    // The check runs on the scaled value, so accepted numbers run from -32768 to just under 32768,
    // and nan or inf fail isfinite.
    if (word.empty() || error != std::errc() || stop != end || !std::isfinite(scaled) ||
        scaled < -2147483648.0 || scaled > 2147483647.0) {
        throw ConfigLineError("not a TW_FIX32 number: " + std::string(word));
    }
    // Negative numbers pass through int32 so their bits wrap: -1.5 scales to -98304, which is
    // 0xFFFE8000, giving Whole 0xFFFE (-2) and Frac 0x8000, because -2 + 0.5 = -1.5.
    const auto fixed = static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled));
    const std::uint32_t whole = fixed >> 16;
    const std::uint32_t frac = fixed & 0xFFFFu;
    // Whole goes in the low half and Frac in the high half, so 2.25 gives Whole 2 and Frac 0x4000
    // and returns 0x40000002.
    return whole | frac << 16;
}

// The caller has already matched the prefix, so only the number after it is parsed, up to the full
// 32-bit range. Whether the index names an item is left to checkIndex.
std::uint32_t parseIndex(std::string_view word, std::string_view prefix) {
    word.remove_prefix(prefix.size());
    return static_cast<std::uint32_t>(parseUnsignedOrThrow(word, 0xFFFFFFFFu));
}

// An empty list yields no items rather than an error, and each word is parsed with the container's
// item type.
std::vector<std::uint32_t> parseItems(std::uint16_t itemType, std::string_view text) {
    std::vector<std::uint32_t> items;
    for (const auto word : splitWords(text)) {
        items.push_back(parseItem(itemType, word));
    }
    return items;
}

// Splits "HEAD : ITEMS"; a list container without its colon is malformed.
std::pair<std::string_view, std::string_view> splitAtColon(std::string_view text) {
    // Only the first colon splits, and everything after it is the item text.
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
        throw ConfigLineError("the item list must follow a ':'");
    }
    return {text.substr(0, colon), text.substr(colon + 1)};
}

void requireWordCount(const std::vector<std::string_view>& words, std::size_t count,
                      std::string_view form) {
    // The count must be exact, so extra words after a complete form are an error too.
    if (words.size() != count) {
        throw ConfigLineError("expected " + std::string(form));
    }
}

CapabilityValue parseOneValue(const std::vector<std::string_view>& words) {
    // words[0] is the container kind, which parseContainerSpec has already matched.
    requireWordCount(words, 3, "onevalue TYPE VALUE");
    const std::uint16_t itemType = parseItemType(words[1]);
    return oneValue(itemType, parseItem(itemType, words[2]));
}

CapabilityValue parseArray(const std::vector<std::string_view>& head, std::string_view items) {
    // The head must be exactly the kind and the type, because the current= and default= fields
    // belong to enumerations only.
    requireWordCount(head, 2, "array TYPE : ITEMS");
    CapabilityValue value;
    value.conType = TWON_ARRAY;
    value.itemType = parseItemType(head[1]);
    value.items = parseItems(value.itemType, items);
    return value;
}

void checkIndex(const CapabilityValue& value, std::uint32_t index, std::string_view what) {
    // An index must name an item, except that an empty list still accepts 0. With three items, 0
    // to 2 pass and 3 throws.
    const bool names = index < value.items.size() || (value.items.empty() && index == 0);
    if (!names) {
        throw ConfigLineError(std::string(what) +
                              " names no item (a lying index is configured with "
                              "'get CAP = currentindex N')");
    }
}

CapabilityValue parseEnumeration(const std::vector<std::string_view>& head,
                                 std::string_view items) {
    if (head.size() < 2) {
        throw ConfigLineError("expected enumeration TYPE [current=I] [default=I] : ITEMS");
    }
    CapabilityValue value;
    value.conType = TWON_ENUMERATION;
    value.itemType = parseItemType(head[1]);
    value.items = parseItems(value.itemType, items);
    // The fields may come in any order and may repeat, and the last one wins. Indexes are checked
    // only after all fields and items are read.
    for (std::size_t index = 2; index < head.size(); ++index) {
        if (head[index].starts_with("current=")) {
            value.currentIndex = parseIndex(head[index], "current=");
        } else if (head[index].starts_with("default=")) {
            value.defaultIndex = parseIndex(head[index], "default=");
        } else {
            throw ConfigLineError("unknown enumeration field: " + std::string(head[index]));
        }
    }
    checkIndex(value, value.currentIndex, "current=");
    checkIndex(value, value.defaultIndex, "default=");
    return value;
}

CapabilityValue parseRange(const std::vector<std::string_view>& words) {
    // The values follow the fixed order MIN MAX STEP DEFAULT CURRENT, and each is parsed with the
    // item type named in words[1].
    requireWordCount(words, 7, "range TYPE MIN MAX STEP DEFAULT CURRENT");
    CapabilityValue value;
    value.conType = TWON_RANGE;
    value.itemType = parseItemType(words[1]);
    value.minValue = parseItem(value.itemType, words[2]);
    value.maxValue = parseItem(value.itemType, words[3]);
    value.stepSize = parseItem(value.itemType, words[4]);
    value.defaultValue = parseItem(value.itemType, words[5]);
    value.currentValue = parseItem(value.itemType, words[6]);
    return value;
}

FloatingPointUnmask parseUnmask(std::string_view word) {
    // Only these exact lowercase words are accepted.
    if (word == "sse") {
        return FloatingPointUnmask::Sse;
    }
    if (word == "x87") {
        return FloatingPointUnmask::X87;
    }
    if (word == "all") {
        return FloatingPointUnmask::All;
    }
    throw ConfigLineError("fpunmask takes sse, x87 or all");
}

// Each action is matched together with its word count, so a known action with the wrong number of
// words falls through to 'unknown fault action'. The container lies throw unless the line is for a
// capability read.
void parseFaultAction(const std::vector<std::string_view>& words, bool capabilityRead,
                      CallFault& fault) {
    const auto readOnly = [&](std::string_view action) {
        if (!capabilityRead) {
            throw ConfigLineError(std::string(action) + " applies to capability reads only");
        }
    };
    // An empty piece, such as one left by a trailing comma, names no action and throws.
    const std::string_view action = words.empty() ? std::string_view() : words[0];
    if (action == "rc" && words.size() == 2) {
        const auto code = returnCodeNumber(words[1]);
        if (!code) {
            throw ConfigLineError("not a return code: " + std::string(words[1]));
        }
        fault.returnCode = *code;
    } else if (action == "throw" && words.size() == 2 && words[1] == "std") {
        fault.thrown = ThrowKind::StandardException;
    } else if (action == "throw" && words.size() == 2 && words[1] == "other") {
        fault.thrown = ThrowKind::OtherException;
    } else if (action == "delay" && words.size() == 2) {
        // A delay is capped at 600000 ms.
        fault.delayMs = static_cast<std::uint32_t>(parseUnsignedOrThrow(words[1], 600000));
    } else if (action == "crash" && words.size() == 1) {
        fault.crash = true;
    } else if (action == "hang" && words.size() == 1) {
        fault.hang = true;
    } else if (action == "fpunmask" && words.size() == 2) {
        fault.unmasked = parseUnmask(words[1]);
    } else if (action == "nocontainer" && words.size() == 1) {
        readOnly(action);
        fault.noContainer = true;
    } else if (action == "numitems" && words.size() == 2) {
        readOnly(action);
        fault.numItems = static_cast<std::uint32_t>(parseUnsignedOrThrow(words[1], 0xFFFFFFFFu));
    } else if (action == "currentindex" && words.size() == 2) {
        readOnly(action);
        fault.currentIndex =
            static_cast<std::uint32_t>(parseUnsignedOrThrow(words[1], 0xFFFFFFFFu));
    } else {
        throw ConfigLineError("unknown fault action");
    }
}

}  // namespace

std::string_view trimmed(std::string_view text) {
    // A text of blanks only gives an empty view. Otherwise the view runs from the first to the
    // last non-blank character, and inner blanks are kept.
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t position = 0;
    while ((position = text.find_first_not_of(kBlanks, position)) != std::string_view::npos) {
        // find_first_of returns npos for the last word, and min turns that into the text's end, so
        // " a\tbc " gives "a" and "bc". The views point into text, which must outlive them.
        const auto end = std::min(text.find_first_of(kBlanks, position), text.size());
        words.push_back(text.substr(position, end - position));
        position = end;
    }
    return words;
}

std::uint16_t parseItemType(std::string_view word) {
    // Only these five item types can be configured. parseItem handles FIX32 in its default branch.
    if (word == "bool") {
        return TWTY_BOOL;
    }
    if (word == "uint16") {
        return TWTY_UINT16;
    }
    if (word == "int16") {
        return TWTY_INT16;
    }
    if (word == "int32") {
        return TWTY_INT32;
    }
    if (word == "fix32") {
        return TWTY_FIX32;
    }
    throw ConfigLineError("unknown item type: " + std::string(word));
}

std::uint32_t parseItem(std::uint16_t itemType, std::string_view word) {
    // Hex words skip sign handling: for int16, "0xFFFF" and "-1" both give 0xFFFF, and for int32,
    // "-1" gives 0xFFFFFFFF.
    switch (itemType) {
        case TWTY_BOOL:
            return parseBool(word);
        case TWTY_UINT16:
            return static_cast<std::uint32_t>(parseUnsignedOrThrow(word, 0xFFFF));
        case TWTY_INT16:
            if (isHex(word)) {
                return static_cast<std::uint32_t>(parseUnsignedOrThrow(word, 0xFFFF));
            }
            // -1 casts to all ones, and the mask keeps the low 16 bits, 0xFFFF.
            return static_cast<std::uint32_t>(parseSigned(word, -32768, 32767)) & 0xFFFFu;
        case TWTY_INT32:
            if (isHex(word)) {
                return static_cast<std::uint32_t>(parseUnsignedOrThrow(word, 0xFFFFFFFFu));
            }
            return static_cast<std::uint32_t>(
                parseSigned(word, std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max()));
        default:
            // For fix32, a hex word is taken as the packed bits as they are, skipping the
            // Whole/Frac conversion.
            if (isHex(word)) {
                return static_cast<std::uint32_t>(parseUnsignedOrThrow(word, 0xFFFFFFFFu));
            }
            return parseFix32(word);
    }
}

CapabilityValue parseContainerSpec(std::string_view text) {
    // onevalue and range take their words from the whole text, so a colon there becomes an extra
    // word or a bad item.
    const auto words = splitWords(text);
    const std::string_view kind = words.empty() ? std::string_view() : words[0];
    if (kind == "onevalue") {
        return parseOneValue(words);
    }
    if (kind == "range") {
        return parseRange(words);
    }
    if (kind == "array" || kind == "enumeration") {
        // Splitting the text rather than the words lets the colon go without blanks around it, as
        // in "array uint16: 1 2".
        const auto [head, items] = splitAtColon(text);
        const auto headWords = splitWords(head);
        return kind == "array" ? parseArray(headWords, items) : parseEnumeration(headWords, items);
    }
    throw ConfigLineError("unknown container kind (onevalue, enumeration, array or range)");
}

// The actions of a line with `once FILE` become one OnceFault; the others act at every call.
CallFault parseFaultActions(std::string_view text, bool capabilityRead,
                            const std::string& configFolder) {
    CallFault fault;
    std::optional<std::string> marker;
    std::size_t start = 0;
    // The <= makes the piece after the last comma parse too, so an empty text or a trailing comma
    // gives an empty piece, which parseFaultAction rejects.
    while (start <= text.size()) {
        const auto comma = std::min(text.find(',', start), text.size());
        const auto words = splitWords(text.substr(start, comma - start));
        // once is taken here rather than as an action and may sit anywhere in the line, but only
        // one may appear per line.
        if (!words.empty() && words[0] == "once") {
            if (words.size() != 2 || marker) {
                throw ConfigLineError("expected once FILE, at most once a line");
            }
            marker = pathInFolder(words[1], configFolder);
        } else {
            parseFaultAction(words, capabilityRead, fault);
        }
        start = comma + 1;
    }
    if (!marker) {
        return fault;
    }
    // With a marker, every action of the line moves into the OnceFault, and the returned fault
    // does nothing by itself, so merging it adds only the onceFaults entry.
    CallFault once;
    once.onceFaults.push_back(OnceFault{*marker, fault});
    return once;
}

std::string pathInFolder(std::string_view name, const std::string& folder) {
    if (name.empty()) {
        throw ConfigLineError("missing file name");
    }
    const std::filesystem::path path(name);
    // Absolute names, and any name when there is no folder, stay as written. A relative name is
    // joined under the folder.
    if (path.is_absolute() || folder.empty()) {
        return path.string();
    }
    return (std::filesystem::path(folder) / path).string();
}

std::vector<std::uint32_t> parseFrame(std::string_view text) {
    const auto words = splitWords(text);
    // The count is checked first so the error names the expected form. Each of the four words is
    // then parsed as fix32, for example "0 0 8.5 11".
    if (words.size() != 4) {
        throw ConfigLineError("expected LEFT TOP RIGHT BOTTOM");
    }
    return parseItems(TWTY_FIX32, text);
}

}  // namespace simscanner
