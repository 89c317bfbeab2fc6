// Text comparison on POSIX: byte by byte, letter case aside. ASCII letters fold the same way in
// every locale the program can meet, so a pair of ASCII texts (every settings name the watcher
// looks up is one) is compared without loading the user's locale; a byte outside ASCII folds
// under the user's locale.

#include "platform/text_compare.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "platform/posix/user_locale.h"

namespace platform {
namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int foldAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

}  // namespace

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    const bool ascii = isAscii(a) && isAscii(b);
    if (!ascii) {
        posix::loadUserLocaleIfWanted();
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto left = static_cast<unsigned char>(a[i]);
        const auto right = static_cast<unsigned char>(b[i]);
        const int foldedLeft = ascii ? foldAscii(left) : std::tolower(left);
        const int foldedRight = ascii ? foldAscii(right) : std::tolower(right);
        if (foldedLeft != foldedRight) {
            return false;
        }
    }
    return true;
}

}  // namespace platform
