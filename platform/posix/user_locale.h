#pragma once

namespace platform::posix {

// Loads the user's locale now, once, if the program asked for it (useUserLocale); until then
// the program runs in the C locale. Called before what depends on the locale.
void loadUserLocaleIfWanted();

}  // namespace platform::posix
