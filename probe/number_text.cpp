/*
 * Numbers go through std::to_chars, which ignores the locale, and clock times through snprintf
 * with two-digit, zero-padded fields.
 */
#include "probe/number_text.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace probe {

std::string numberText(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, 4);
    std::string text(buffer.data(), result.ptr);
    // Fixed notation with precision 4 always writes a decimal point, so the stripping stops there:
    // 300.0 prints "300.0000", loses its zeros and then its point, and gives "300".
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    // A small negative value such as -0.00001 rounds to "-0.0000" and strips to "-0", which is
    // shown as "0".
    return text == "-0" ? "0" : text;
}

std::string clockText(const platform::LocalTime& time) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%02d:%02d:%02d", time.hour, time.minute, time.second);
    return text.data();
}

}  // namespace probe
