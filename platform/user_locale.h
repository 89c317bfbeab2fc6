#pragma once

namespace platform {

// Takes the user's locale for what the program compares and reports: the letter case of
// settings names, and the system's texts for error codes. Called once at start.
void useUserLocale();

}  // namespace platform
