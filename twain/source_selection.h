#pragma once
// The byte-wise text operations by which a configured name selects a source.

#include <string>
#include <string_view>

#include "twain/twain_records.h"

namespace twain {

// The ProductName of an identity: the bytes before its first zero, or all 34 bytes.
std::string productName(const TW_IDENTITY& identity);

// "a" to "z" become "A" to "Z"; every other byte stays.
std::string upperCaseAscii(std::string_view text);

// Removes bytes of value 0x20 or less from both ends.
std::string trimControlAndBlanks(std::string_view text);

}  // namespace twain
