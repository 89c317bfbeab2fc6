/*
 * Converts Windows-1252 bytes to a wide string through MultiByteToWideChar, first asking for the
 * length in wide characters and then filling a string of exactly that size.
 */
#include "platform/win32/windows1252.h"

#include "platform/win32/windows_api.h"

namespace platform::win32 {
namespace {

constexpr UINT kWindows1252 = 1252;

}  // namespace

std::wstring fromWindows1252(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int wide = ::MultiByteToWideChar(kWindows1252, 0, text.data(), length, nullptr, 0);
    // A failed size query returns 0, which gives an empty string instead of a negative size.
    std::wstring result(static_cast<std::size_t>(wide > 0 ? wide : 0), L'\0');
    ::MultiByteToWideChar(kWindows1252, 0, text.data(), length, result.data(), wide);
    return result;
}

}  // namespace platform::win32
