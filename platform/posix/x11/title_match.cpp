#include "platform/posix/x11/title_match.h"

#include <locale.h>
#include <wctype.h>

namespace platform::posix::x11 {
namespace {

// Case mapping must not depend on the user's locale: Windows maps case by one fixed Unicode
// table. The C.UTF-8 locale carries that table; without it only ASCII letters are mapped.
locale_t unicodeLocale() {
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return locale;
}

char32_t upperCase(char32_t c) {
    if (c >= U'a' && c <= U'z') {
        return c - U'a' + U'A';
    }
    const locale_t locale = unicodeLocale();
    if (c < 0x80 || locale == nullptr) {
        return c;
    }
    return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(c), locale));
}

}  // namespace

bool sameTitle(std::u32string_view a, std::u32string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperCase(a[i]) != upperCase(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace platform::posix::x11
