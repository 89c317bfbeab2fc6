#pragma once
// The texts of a TW_IDENTITY as strings: the bytes before the first zero, or all 34 when there
// is none (a record from the other side of the wire need not end its texts).

#include <cstring>
#include <string>

#include "twain/twain_records.h"

namespace twain {

inline std::string identityText(const char (&text)[kStr32Size]) {
    return std::string(text, strnlen(text, kStr32Size));
}

inline std::string productNameOf(const TW_IDENTITY& identity) {
    return identityText(identity.ProductName);
}

}  // namespace twain
