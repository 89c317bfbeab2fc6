#pragma once

namespace platform {

// A program without a console of its own (Windows' GUI subsystem) started from a command
// prompt: its standard output and error go to the prompt's console, unless they were
// redirected. Nothing to do elsewhere.
void writeToParentConsole();

}  // namespace platform
