#pragma once
// The name under which the application stands on the taskbar: the executable's file name up to
// its first period, every letter after the first in lower case ("Quorvel.exe" gives "Quorvel").

#include <string>
#include <string_view>

namespace platform::posix::x11 {

std::string applicationNameOf(std::string_view executablePath);

// Of the running executable.
std::string applicationName();

}  // namespace platform::posix::x11
