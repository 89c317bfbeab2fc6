#include "platform/posix/x11/text_encoding.h"

#include <array>

namespace platform::posix::x11 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// 0x80 to 0x9F; the five bytes that Windows-1252 leaves undefined keep their C1 code points,
// as Windows converts them.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

unsigned char byteAt(std::string_view text, std::size_t index) {
    return static_cast<unsigned char>(text[index]);
}

// The length of the UTF-8 sequence that starts with `lead`, 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

struct Decoded {
    char32_t value;
    std::size_t consumed;
};

// The code point of the sequence at `start`. A malformed one (a byte that starts no sequence, a
// missing continuation byte, an overlong form, a surrogate, a value past U+10FFFF) gives U+FFFD
// and consumes one byte, so decoding starts again at the next.
Decoded decodeSequence(std::string_view text, std::size_t start) {
    const std::size_t length = sequenceLength(byteAt(text, start));
    const Decoded malformed{kReplacement, 1};
    if (length == 0 || start + length > text.size()) {
        return malformed;
    }
    constexpr std::array<unsigned char, 5> kLeadMasks = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = byteAt(text, start) & kLeadMasks[length];
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(text, start + i);
        if ((next & 0xC0) != 0x80) {
            return malformed;
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (value < kSmallest[length] || surrogate || value > 0x10FFFF) {
        return malformed;
    }
    return Decoded{value, length};
}

}  // namespace

std::u32string fromWindows1252(std::string_view text) {
    std::u32string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = byteAt(text, i);
        result.push_back(byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80u] : byte);
    }
    return result;
}

std::u32string fromLatin1(std::string_view text) {
    std::u32string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        result.push_back(byteAt(text, i));
    }
    return result;
}

std::u32string fromUtf8(std::string_view text) {
    std::u32string result;
    std::size_t i = 0;
    while (i < text.size()) {
        const Decoded decoded = decodeSequence(text, i);
        result.push_back(decoded.value);
        i += decoded.consumed;
    }
    return result;
}

std::string toUtf8(std::u32string_view text) {
    std::string result;
    for (const char32_t c : text) {
        const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
        if (c < 0x80) {
            result += byte(c);
        } else if (c < 0x800) {
            result += byte(0xC0 | (c >> 6));
            result += byte(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            result += byte(0xE0 | (c >> 12));
            result += byte(0x80 | ((c >> 6) & 0x3F));
            result += byte(0x80 | (c & 0x3F));
        } else {
            result += byte(0xF0 | (c >> 18));
            result += byte(0x80 | ((c >> 12) & 0x3F));
            result += byte(0x80 | ((c >> 6) & 0x3F));
            result += byte(0x80 | (c & 0x3F));
        }
    }
    return result;
}

std::string toLatin1(std::u32string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char32_t c : text) {
        result += c <= 0xFF ? static_cast<char>(c) : '?';
    }
    return result;
}

}  // namespace platform::posix::x11
