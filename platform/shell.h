#pragma once
#include <string>

#include "platform/window_handle.h"

namespace platform {

// Starts the program at `path` hidden, with the one argument `argument`, in the current
// directory, without waiting for it to end. A program that cannot be started (missing, not
// executable) raises Failure with cannotStartMessage.
void startProgramHidden(WindowHandle owner, const std::string& path, const std::string& argument);

// True while the program that startProgramHidden started last is still running, where the
// platform can tell (POSIX); false where it cannot (Windows, whose window-title guard suffices).
// On POSIX it also collects every started program that has ended.
bool lastStartedProgramRunning();

// "Impossible de lancer "<path>". <system text>"
std::string cannotStartMessage(const std::string& path, int errorCode);

}  // namespace platform
