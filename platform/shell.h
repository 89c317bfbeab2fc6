#pragma once
#include <string>

#include "platform/window_handle.h"

namespace platform {

// Starts the program at `path` hidden, with the one argument `argument`, in the current
// directory, without waiting for it. A failed start is not reported.
void startProgramHidden(WindowHandle owner, const std::string& path, const std::string& argument);

}  // namespace platform
