#pragma once
// The layout's texts are Windows-1252 bytes. Drawn and shown through the wide-character API
// they read the same whatever code page the machine's ANSI functions use.

#include <string>
#include <string_view>

namespace platform::win32 {

std::wstring fromWindows1252(std::string_view text);

}  // namespace platform::win32
