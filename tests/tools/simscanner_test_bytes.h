#pragma once
// Bytes written as hexadecimal text in tests, so that an expected container reads like a dump.

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace simscanner::testing_bytes {

// "06 00 01 00" or "06000100"; blanks and '|' are separators.
inline std::vector<std::uint8_t> hex(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (const char character : text) {
        if (character == ' ' || character == '|') {
            continue;
        }
        int digit = 0;
        if (character >= '0' && character <= '9') {
            digit = character - '0';
        } else if (character >= 'A' && character <= 'F') {
            digit = character - 'A' + 10;
        } else {
            throw std::invalid_argument("not a hexadecimal digit");
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0) {
        throw std::invalid_argument("odd number of hexadecimal digits");
    }
    return bytes;
}

}  // namespace simscanner::testing_bytes
