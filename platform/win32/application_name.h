#pragma once
// The name under which the application stands on the taskbar: the executable's file name up to
// its first period, every letter after the first in lower case ("QUORVEL.EXE" gives "Quorvel").

#include <string>
#include <string_view>

namespace platform::win32 {

std::string applicationNameOf(std::string_view executablePath);

// Of the running executable.
std::string applicationName();

}  // namespace platform::win32
