#pragma once
#include <string_view>

namespace platform {

// Where failures that escape the system's own handlers go. Control returns to the caller.
void reportCrash(std::string_view message);

}  // namespace platform
