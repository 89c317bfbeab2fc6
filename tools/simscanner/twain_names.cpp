/*
 * Maps TWAIN constants to and from their names through small constant tables, each row pairing a
 * constant's spelling with its value. Lookups scan a table linearly, and a number missing from a
 * table prints as fixed-width hex. parseUnsigned and hexNumber are the shared number reading and
 * writing that trace lines also use.
 */
#include "tools/simscanner/twain_names.h"

#include <array>
#include <charconv>
#include <utility>

#include "twain/twain_constants.h"

namespace simscanner {
namespace {

using namespace twain;

template <typename Number>
struct Named {
    std::string_view name;
    Number number;
};

// #constant turns the argument into text, so NAMED(TWRC_SUCCESS) gives {"TWRC_SUCCESS",
// TWRC_SUCCESS}.
#define NAMED(constant) \
    { #constant, constant }

// Only capabilities listed here have names; capabilityNumber reads any other only as 0x hex.
constexpr Named<std::uint16_t> kCapabilities[] = {
    NAMED(CAP_XFERCOUNT),
    NAMED(ICAP_COMPRESSION),
    NAMED(ICAP_PIXELTYPE),
    NAMED(ICAP_UNITS),
    NAMED(ICAP_XFERMECH),
    NAMED(CAP_FEEDERENABLED),
    NAMED(CAP_FEEDERLOADED),
    NAMED(CAP_AUTOFEED),
    NAMED(CAP_INDICATORS),
    NAMED(CAP_PAPERDETECTABLE),
    NAMED(CAP_DEVICEONLINE),
    NAMED(CAP_AUTOSCAN),
    NAMED(CAP_DUPLEX),
    NAMED(CAP_DUPLEXENABLED),
    NAMED(ICAP_AUTOBRIGHT),
    NAMED(ICAP_BRIGHTNESS),
    NAMED(ICAP_CONTRAST),
    NAMED(ICAP_FILTER),
    NAMED(ICAP_GAMMA),
    NAMED(ICAP_HIGHLIGHT),
    NAMED(ICAP_ORIENTATION),
    NAMED(ICAP_PHYSICALWIDTH),
    NAMED(ICAP_PHYSICALHEIGHT),
    NAMED(ICAP_SHADOW),
    NAMED(ICAP_XRESOLUTION),
    NAMED(ICAP_YRESOLUTION),
    NAMED(ICAP_PIXELFLAVOR),
    NAMED(ICAP_PLANARCHUNKY),
    NAMED(ICAP_ROTATION),
    NAMED(ICAP_SUPPORTEDSIZES),
    NAMED(ICAP_THRESHOLD),
    NAMED(ICAP_XSCALING),
    NAMED(ICAP_YSCALING),
    NAMED(ICAP_BITDEPTH),
    NAMED(ICAP_UNDEFINEDIMAGESIZE),
    NAMED(ICAP_AUTODISCARDBLANKPAGES),
    NAMED(ICAP_AUTOMATICBORDERDETECTION),
    NAMED(ICAP_AUTOMATICDESKEW),
    NAMED(ICAP_AUTOMATICROTATE),
};

constexpr Named<std::uint16_t> kReturnCodes[] = {
    NAMED(TWRC_SUCCESS), NAMED(TWRC_FAILURE),   NAMED(TWRC_CHECKSTATUS),
    NAMED(TWRC_CANCEL),  NAMED(TWRC_ENDOFLIST),
};

constexpr Named<std::uint32_t> kDataGroups[] = {NAMED(DG_CONTROL), NAMED(DG_IMAGE)};

constexpr Named<std::uint16_t> kDataArguments[] = {
    NAMED(DAT_CAPABILITY),
    NAMED(DAT_IDENTITY),
    NAMED(DAT_PARENT),
    NAMED(DAT_IMAGELAYOUT),
};

constexpr Named<std::uint16_t> kMessages[] = {
    NAMED(MSG_GET),      NAMED(MSG_GETCURRENT), NAMED(MSG_GETDEFAULT), NAMED(MSG_GETFIRST),
    NAMED(MSG_GETNEXT),  NAMED(MSG_SET),        NAMED(MSG_RESET),      NAMED(MSG_OPENDSM),
    NAMED(MSG_CLOSEDSM), NAMED(MSG_OPENDS),     NAMED(MSG_CLOSEDS),
};

constexpr Named<std::uint16_t> kContainers[] = {
    NAMED(TWON_ARRAY), NAMED(TWON_ENUMERATION), NAMED(TWON_ONEVALUE),
    NAMED(TWON_RANGE), NAMED(TWON_DONTCARE16),
};

#undef NAMED

// Names compare exactly, so case matters; the first match wins.
template <typename Number, std::size_t N>
std::optional<Number> numberNamed(const Named<Number> (&table)[N], std::string_view name) {
    for (const auto& entry : table) {
        if (entry.name == name) {
            return entry.number;
        }
    }
    return std::nullopt;
}

// A number absent from the table falls back to hex of the given width, e.g. capability 0x1234
// gives "0x1234".
template <typename Number, std::size_t N>
std::string nameOf(const Named<Number> (&table)[N], Number number, int digits) {
    for (const auto& entry : table) {
        if (entry.number == number) {
            return std::string(entry.name);
        }
    }
    return hexNumber(number, digits);
}

}  // namespace

// Decimal by default. A 0x or 0X prefix switches to hex only when digits follow, so "0x" alone is
// read as decimal and fails at the x. from_chars must use up the whole text and takes no sign or
// spaces, so "12a" and " 12" fail, as do values beyond uint64 or above limit.
std::optional<std::uint64_t> parseUnsigned(std::string_view text, std::uint64_t limit) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc() || stop != end || value > limit) {
        return std::nullopt;
    }
    return value;
}

// Writes exactly digits hex digits after 0x, highest first, dropping higher bits:
// hexNumber(0x1234, 2) gives "0x34", and digits of zero gives just "0x".
std::string hexNumber(std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        text += kDigits[(value >> shift) & 0xF];
    }
    return text;
}

// A number is accepted only with the 0x prefix; plain decimal text is looked up as a name and
// fails.
std::optional<std::uint16_t> capabilityNumber(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        const auto number = parseUnsigned(text, 0xFFFF);
        return number ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*number))
                      : std::nullopt;
    }
    return numberNamed(kCapabilities, text);
}

std::string capabilityName(std::uint16_t cap) {
    return nameOf(kCapabilities, cap, 4);
}

// Names are tried first, then any decimal or hex number up to 0xFFFF.
std::optional<std::uint16_t> returnCodeNumber(std::string_view text) {
    if (const auto named = numberNamed(kReturnCodes, text)) {
        return named;
    }
    const auto number = parseUnsigned(text, 0xFFFF);
    return number ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*number))
                  : std::nullopt;
}

// kReturnCodeThrown is not in the table, so 0xFFFF prints as hex here; describe and formatCallLine
// test for it first.
std::string returnCodeName(std::uint16_t returnCode) {
    return nameOf(kReturnCodes, returnCode, 4);
}

std::string dataGroupName(std::uint32_t dg) {
    return nameOf(kDataGroups, dg, 8);
}

std::string dataArgumentName(std::uint16_t dat) {
    return nameOf(kDataArguments, dat, 4);
}

std::string messageName(std::uint16_t msg) {
    return nameOf(kMessages, msg, 4);
}

std::string containerName(std::uint16_t conType) {
    return nameOf(kContainers, conType, 4);
}

}  // namespace simscanner
