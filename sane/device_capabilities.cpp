/*
 * Builds the TWAIN capability map and identity names that the bridge presents for a SANE device.
 * deviceCapabilities reads the device's options each time it is called: source for the feeder,
 * mode for pixel types, resolution, and br-x/br-y for the physical size. Any option that is
 * missing or unreadable falls back to a fixed value. The rest of the capabilities are fixed
 * one-value or enumeration entries. Numbers go out as TW_FIX32 raw bits built by fix32Bits. Texts
 * are cut by cut to fit TWAIN's fixed string fields.
 */
#include "sane/device_capabilities.h"

#include <algorithm>
#include <cctype>

#include "sane/bridge_constants.h"
#include "sane/sensor_capability.h"
#include "twain/twain_constants.h"

namespace quorvel_sane {
namespace {

using namespace twain;
using twain_source::CapabilityValue;

// One byte short of kStr32Size, so a cut text always leaves room for the terminating zero of a
// TWAIN string field.
constexpr std::size_t kLongestText = kStr32Size - 1;

std::string cut(const std::string& text) {
    return text.substr(0, kLongestText);
}

// Takes the text by value and lower-cases only that copy, so each word must already be lower case;
// "ADF Duplex" becomes "adf duplex" and matches "adf".
bool mentionsAny(std::string text, std::initializer_list<const char*> words) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return text.find(word) != std::string::npos; });
}

// The default index equals the current one: the source reports what the device holds now as its
// default.
CapabilityValue enumeration(std::uint16_t itemType, std::vector<std::uint32_t> items,
                            std::uint32_t current) {
    CapabilityValue value;
    value.conType = TWON_ENUMERATION;
    value.itemType = itemType;
    value.items = std::move(items);
    value.currentIndex = current;
    value.defaultIndex = current;
    return value;
}

// A TW_FIX32's raw bits (Whole in the low half, Frac in the high half) from a SANE word.
std::uint32_t fix32Bits(SANE_Word word, SANE_Value_Type type) {
    // An integer word is shifted into 16.16 form first. For example, 300 becomes 0x012C0000,
    // giving whole 0x012C, frac 0 and bits 0x0000012C. A SANE fixed 1.5 (0x00018000) gives whole
    // 1, frac 0x8000 and bits 0x80000001.
    const std::int32_t fixed = type == SANE_TYPE_FIXED ? word : word * 65536;
    const auto whole = static_cast<std::uint32_t>(fixed >> 16) & 0xFFFFu;
    const auto frac = static_cast<std::uint32_t>(fixed) & 0xFFFFu;
    return whole | (frac << 16);
}

// The feeder is in use when the scan source names it; a device without a source option has
// only what it has, so a sensor tells it has a feeder.
bool feederEnabled(const SaneDevice& device, bool hasSensor) {
    // A readable source that names a flatbed gives false even when a sensor exists; the sensor
    // decides only when there is no readable source option.
    const auto index = device.findOption("source", SANE_TYPE_STRING);
    std::string source;
    if (!index || device.readString(*index, source) != SANE_STATUS_GOOD) {
        return hasSensor;
    }
    return mentionsAny(source, {"adf", "feeder", "duplex"});
}

// ICAP_PIXELTYPE from the scan mode's list: line art, grey and colour as SANE names them.
std::optional<CapabilityValue> pixelTypes(const SaneDevice& device) {
    const auto index = device.findOption("mode", SANE_TYPE_STRING);
    std::string current;
    if (!index || device.readString(*index, current) != SANE_STATUS_GOOD) {
        return std::nullopt;
    }
    const SANE_Option_Descriptor* option = device.descriptor(*index);
    if (option == nullptr || option->constraint_type != SANE_CONSTRAINT_STRING_LIST) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> items;
    std::uint32_t currentIndex = 0;
    // Walks the null-terminated list. A mode that maps to a type already listed adds nothing, and
    // a mode matching no word is skipped. For example, "Lineart", "Gray", "Color" with current
    // "Gray" gives TWPT_BW, TWPT_GRAY, TWPT_RGB with current index 1.
    for (const SANE_String_Const* mode = option->constraint.string_list; *mode != nullptr; ++mode) {
        std::optional<std::uint16_t> type;
        if (mentionsAny(*mode, {"lineart", "binary", "halftone"})) {
            type = TWPT_BW;
        } else if (mentionsAny(*mode, {"gray", "grey"})) {
            type = TWPT_GRAY;
        } else if (mentionsAny(*mode, {"color", "colour"})) {
            type = TWPT_RGB;
        }
        if (type && std::find(items.begin(), items.end(), *type) == items.end()) {
            if (current == *mode) {
                currentIndex = static_cast<std::uint32_t>(items.size());
            }
            items.push_back(*type);
        }
    }
    // With no recognised mode the caller falls back to grey alone.
    if (items.empty()) {
        return std::nullopt;
    }
    return enumeration(TWTY_UINT16, std::move(items), currentIndex);
}

// ICAP_XRESOLUTION and ICAP_YRESOLUTION from the resolution option: a range or a list.
std::optional<CapabilityValue> resolutions(const SaneDevice& device) {
    // An integer option is tried before a fixed one. The first option that is readable and has a
    // descriptor decides. Any constraint other than range or list yields a single value.
    for (const SANE_Value_Type type : {SANE_TYPE_INT, SANE_TYPE_FIXED}) {
        const auto index = device.findOption("resolution", type);
        SANE_Word current = 0;
        if (!index || device.readWord(*index, current) != SANE_STATUS_GOOD) {
            continue;
        }
        const SANE_Option_Descriptor* option = device.descriptor(*index);
        if (option == nullptr) {
            continue;
        }
        if (option->constraint_type == SANE_CONSTRAINT_RANGE) {
            const SANE_Range& range = *option->constraint.range;
            CapabilityValue value;
            value.conType = TWON_RANGE;
            value.itemType = TWTY_FIX32;
            value.minValue = fix32Bits(range.min, type);
            value.maxValue = fix32Bits(range.max, type);
            // A SANE quantisation of zero means any value in the range, reported here as a step of
            // one unit.
            value.stepSize = fix32Bits(range.quant == 0 ? 1 : range.quant, type);
            value.defaultValue = value.currentValue = fix32Bits(current, type);
            return value;
        }
        if (option->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            const SANE_Word* list = option->constraint.word_list;
            std::vector<std::uint32_t> items;
            std::uint32_t currentIndex = 0;
            // A SANE word list holds its count in element zero. For example, {3, 150, 300, 600}
            // with current 300 gives three items and current index 1. A current value missing from
            // the list leaves index 0.
            for (SANE_Word at = 1; at <= list[0]; ++at) {
                if (list[at] == current) {
                    currentIndex = static_cast<std::uint32_t>(items.size());
                }
                items.push_back(fix32Bits(list[at], type));
            }
            return enumeration(TWTY_FIX32, std::move(items), currentIndex);
        }
        return twain_source::oneValue(TWTY_FIX32, fix32Bits(current, type));
    }
    return std::nullopt;
}

// A TW_FIX32's raw bits for a length in inches.
std::uint32_t fix32Inches(double inches) {
    // Rounds to the nearest 1/65536 inch; 8.5 inches gives 557056, which is whole 8 and frac
    // 0x8000.
    const auto fixed = static_cast<std::int32_t>(inches * 65536.0 + 0.5);
    return fix32Bits(fixed, SANE_TYPE_FIXED);
}

// The largest value of a length option in millimetres (the scan area's bottom-right corner).
std::optional<double> largestMillimetres(const SaneDevice& device, const char* name) {
    // Only a millimetre option with a range counts; anything else falls through to the next type,
    // then to no value.
    for (const SANE_Value_Type type : {SANE_TYPE_FIXED, SANE_TYPE_INT}) {
        const auto index = device.findOption(name, type);
        const SANE_Option_Descriptor* option = index ? device.descriptor(*index) : nullptr;
        if (option == nullptr || option->unit != SANE_UNIT_MM ||
            option->constraint_type != SANE_CONSTRAINT_RANGE) {
            continue;
        }
        const SANE_Word max = option->constraint.range->max;
        return type == SANE_TYPE_FIXED ? SANE_UNFIX(max) : static_cast<double>(max);
    }
    return std::nullopt;
}

// ICAP_PHYSICALWIDTH and ICAP_PHYSICALHEIGHT from the scan area; a letter page when the
// backend does not say.
std::pair<std::uint32_t, std::uint32_t> physicalSize(const SaneDevice& device) {
    constexpr double kMillimetresPerInch = 25.4;
    // The fallbacks are a letter page in millimetres, 215.9 by 279.4, so the division below gives
    // exactly 8.5 and 11 inches.
    const double width = largestMillimetres(device, "br-x").value_or(8.5 * kMillimetresPerInch);
    const double height = largestMillimetres(device, "br-y").value_or(11.0 * kMillimetresPerInch);
    return {fix32Inches(width / kMillimetresPerInch), fix32Inches(height / kMillimetresPerInch)};
}

CapabilityValue boolean(bool value) {
    return twain_source::oneValue(TWTY_BOOL, value ? 1 : 0);
}

// One item per byte of the text, with no terminating zero.
CapabilityValue textBytes(const std::string& text) {
    CapabilityValue value;
    value.conType = TWON_ARRAY;
    value.itemType = TWTY_UINT8;
    for (const char c : text) {
        value.items.push_back(static_cast<unsigned char>(c));
    }
    return value;
}

}  // namespace

std::string productName(const DeviceInfo& info) {
    // Vendor and model joined by a space, or whichever one is present. When both are empty, the
    // SANE device name stands in.
    const std::string both = info.vendor.empty()  ? info.model
                             : info.model.empty() ? info.vendor
                                                  : info.vendor + " " + info.model;
    return cut(both.empty() ? info.name : both);
}

std::string productNameWithDevice(const DeviceInfo& info) {
    const std::string suffix = " (" + info.name + ")";
    // When the suffix alone fills the field, the device name is given by itself. Otherwise the
    // product part is cut first; for example, a 15-byte suffix leaves 18 bytes for vendor and
    // model.
    if (suffix.size() >= kLongestText) {
        return cut(info.name);
    }
    return productName(info).substr(0, kLongestText - suffix.size()) + suffix;
}

twain_source::SourceNames deviceNames(const DeviceInfo& info) {
    twain_source::SourceNames names;
    names.productName = productName(info);
    names.manufacturer = cut(info.vendor);
    names.productFamily = "SANE";
    names.versionInfo = cut(info.name);
    return names;
}

std::map<std::uint16_t, CapabilityValue> deviceCapabilities(
    const SaneDevice& device, const std::optional<std::string>& sensor) {
    std::map<std::uint16_t, CapabilityValue> caps;
    // Paper is detectable only when a sensor option was found.
    caps[CAP_PAPERDETECTABLE] = boolean(sensor.has_value());
    caps[CAP_FEEDERENABLED] = boolean(feederEnabled(device, sensor.has_value()));
    // The bridge cannot scan at all, with or without a user interface.
    caps[CAP_UICONTROLLABLE] = boolean(false);
    caps[CAP_DEVICEONLINE] = boolean(true);
    caps[ICAP_UNITS] = enumeration(TWTY_UINT16, {TWUN_INCHES}, 0);
    caps[ICAP_PIXELFLAVOR] = enumeration(TWTY_UINT16, {TWPF_CHOCOLATE}, 0);
    caps[ICAP_PLANARCHUNKY] = enumeration(TWTY_UINT16, {TWPC_CHUNKY}, 0);
    // What every source answers, though this one never transfers an image.
    caps[CAP_XFERCOUNT] = twain_source::oneValue(TWTY_INT16, 0xFFFFu);  // -1: as many as come
    caps[ICAP_COMPRESSION] = enumeration(TWTY_UINT16, {TWCP_NONE}, 0);
    caps[ICAP_XFERMECH] = enumeration(TWTY_UINT16, {TWSX_NATIVE}, 0);
    caps[ICAP_BITORDER] = enumeration(TWTY_UINT16, {TWBO_MSBFIRST}, 0);
    caps[ICAP_BITDEPTH] = enumeration(TWTY_UINT16, {8}, 0);
    const auto [width, height] = physicalSize(device);
    caps[ICAP_PHYSICALWIDTH] = twain_source::oneValue(TWTY_FIX32, width);
    caps[ICAP_PHYSICALHEIGHT] = twain_source::oneValue(TWTY_FIX32, height);
    // Without a usable mode list, the source claims grey alone.
    caps[ICAP_PIXELTYPE] = pixelTypes(device).value_or(enumeration(TWTY_UINT16, {TWPT_GRAY}, 0));
    const auto resolution = resolutions(device).value_or(
        twain_source::oneValue(TWTY_FIX32, fix32Bits(300, SANE_TYPE_INT)));
    // X and Y share one value, since the device gives one resolution option.
    caps[ICAP_XRESOLUTION] = resolution;
    caps[ICAP_YRESOLUTION] = resolution;
    // The sensor's option name is exposed only when there is one; without a sensor the capability
    // is absent from the map.
    if (sensor) {
        caps[CAP_QUORVEL_SANESENSOR] = textBytes(*sensor);
    }
    return caps;
}

}  // namespace quorvel_sane
