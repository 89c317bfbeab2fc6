#pragma once
// TWAIN numbers by their standard names, both ways: the configuration file names capabilities
// and return codes, and the trace is described with the names a reader knows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace simscanner {

// A CAP_ or ICAP_ name of twain_constants.h, or a hexadecimal number such as 0x1108.
std::optional<std::uint16_t> capabilityNumber(std::string_view text);
// The name of a known capability, else its number as 0xNNNN.
std::string capabilityName(std::uint16_t cap);

// A TWRC_ name of twain_constants.h, or a decimal or hexadecimal number.
std::optional<std::uint16_t> returnCodeNumber(std::string_view text);
std::string returnCodeName(std::uint16_t returnCode);

std::string dataGroupName(std::uint32_t dg);
std::string dataArgumentName(std::uint16_t dat);
std::string messageName(std::uint16_t msg);
std::string containerName(std::uint16_t conType);

// "0x" and `digits` upper-case hexadecimal digits.
std::string hexNumber(std::uint32_t value, int digits);

// A decimal or 0x-prefixed hexadecimal unsigned number that fits `limit`.
std::optional<std::uint64_t> parseUnsigned(std::string_view text, std::uint64_t limit);

}  // namespace simscanner
