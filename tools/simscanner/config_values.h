#pragma once
// The right-hand sides of configuration lines: container specifications, items of each type,
// and fault actions. Each parser raises ConfigLineError with a short reason when the text is
// malformed; the line parser turns that into an error entry and skips the line.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/simscanner/call_fault.h"
#include "tools/simscanner/capability_value.h"

namespace simscanner {

class ConfigLineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Words separated by blanks (spaces and tabs).
std::vector<std::string_view> splitWords(std::string_view text);
std::string_view trimmed(std::string_view text);

// "bool", "uint16", "int16", "int32" or "fix32".
std::uint16_t parseItemType(std::string_view word);

// One item of `itemType` as its raw 32 bits. Booleans: 0, 1, true, false. Integers: decimal
// (signed types may be negative) or 0x-hexadecimal raw bits. TW_FIX32: a decimal number, rounded
// half away from zero to 1/65536, or 0x-hexadecimal raw bits.
std::uint32_t parseItem(std::uint16_t itemType, std::string_view word);

// "onevalue TYPE VALUE", "array TYPE : ITEMS", "enumeration TYPE [current=I] [default=I] : ITEMS"
// or "range TYPE MIN MAX STEP DEFAULT CURRENT".
CapabilityValue parseContainerSpec(std::string_view text);

// Comma-separated actions: "rc CODE", "throw std", "throw other", "delay MS", "crash", "hang",
// "fpunmask sse|x87|all", "once FILE", and for capability reads only "nocontainer", "numitems N",
// "currentindex N". A relative FILE is taken from `configFolder` (unless that is empty).
CallFault parseFaultActions(std::string_view text, bool capabilityRead,
                            const std::string& configFolder = "");

// `name` in `folder` unless it is absolute or `folder` is empty; an empty name is malformed.
std::string pathInFolder(std::string_view name, const std::string& folder);

// Four TW_FIX32 numbers: left, top, right, bottom.
std::vector<std::uint32_t> parseFrame(std::string_view text);

}  // namespace simscanner
