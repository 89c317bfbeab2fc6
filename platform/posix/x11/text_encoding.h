#pragma once
// Conversions between the byte texts of the platform layer (Windows-1252) and the encodings of
// X11 properties and Xft (UTF-8, Latin-1), through Unicode code points.

#include <string>
#include <string_view>

namespace platform::posix::x11 {

std::u32string fromWindows1252(std::string_view text);
std::u32string fromLatin1(std::string_view text);
// Each byte that starts no well-formed sequence becomes U+FFFD.
std::u32string fromUtf8(std::string_view text);

std::string toUtf8(std::u32string_view text);
// Characters beyond U+00FF become '?'.
std::string toLatin1(std::u32string_view text);

}  // namespace platform::posix::x11
