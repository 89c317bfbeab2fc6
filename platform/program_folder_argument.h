#pragma once
// A program folder named on a tool's command line, and whether a folder is one: the keeper and
// the probe act on the folder given them, or on their own, and never on a folder that holds
// neither the settings nor the scanning program (such as the one the package installs them in).

#include <string>

namespace platform {

// `given` made absolute and ended by the system's separator, as programFolder() gives a folder;
// programFolder() itself when `given` is empty.
std::string programFolderOrDefault(const std::string& given);

// True when `folder` (ended by a separator) holds tesk.ini or Tesk.exe.
bool isProgramFolder(const std::string& folder);

}  // namespace platform
