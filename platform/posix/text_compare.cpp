// Text comparison on POSIX: byte by byte, letter case aside under the locale the program set.

#include "platform/text_compare.h"

#include <cctype>
#include <cstddef>

namespace platform {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int left = std::tolower(static_cast<unsigned char>(a[i]));
        const int right = std::tolower(static_cast<unsigned char>(b[i]));
        if (left != right) {
            return false;
        }
    }
    return true;
}

}  // namespace platform
