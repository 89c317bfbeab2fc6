#pragma once

namespace platform {

// Takes the user's locale for what the program compares and reports: the letter case of
// settings names, and the system's texts for error codes. Called once at start.
//
// On POSIX the locale's tables (some 160 KiB resident in a UTF-8 locale) are loaded only when
// something first needs them: a system error text, or a settings name with a byte outside
// ASCII. A watcher that meets neither keeps them out of its memory.
void useUserLocale();

}  // namespace platform
