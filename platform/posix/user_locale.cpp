// The user's locale on POSIX, loaded when first needed. Only the categories the program uses
// are loaded: letter case comes from LC_CTYPE and strerror's texts from LC_MESSAGES (which
// LC_CTYPE's character set also serves); nothing depends on the others, whose tables would
// only take memory.

#include "platform/posix/user_locale.h"

#include <atomic>
#include <clocale>
#include <mutex>

#include "platform/user_locale.h"

namespace platform {
namespace {

std::atomic<bool> userLocaleWanted{false};

}  // namespace

void useUserLocale() {
    userLocaleWanted = true;
}

namespace posix {

void loadUserLocaleIfWanted() {
    if (!userLocaleWanted) {
        return;
    }
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        std::setlocale(LC_CTYPE, "");
        std::setlocale(LC_MESSAGES, "");
    });
}

}  // namespace posix
}  // namespace platform
