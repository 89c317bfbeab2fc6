// The user's locale on POSIX: only the categories the program uses are loaded. Letter case
// comes from LC_CTYPE and strerror's texts from LC_MESSAGES; nothing depends on the others, whose
// tables would only take memory.

#include "platform/user_locale.h"

#include <clocale>

namespace platform {

void useUserLocale() {
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
}

}  // namespace platform
