// The user's locale on Win32: every category of the C runtime's locale.

#include "platform/user_locale.h"

#include <clocale>

namespace platform {

void useUserLocale() {
    std::setlocale(LC_ALL, "");
}

}  // namespace platform
