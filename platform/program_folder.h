#pragma once
#include <string>

namespace platform {

// The full path of the running executable, cut after its last separator.
std::string programFolder();

}  // namespace platform
