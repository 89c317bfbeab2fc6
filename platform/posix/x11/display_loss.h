#pragma once
// The X server going away (the desktop session ended, the server was killed) leaves nothing to
// watch for: the watcher ends, saying which display it lost, with the exit code that tells the
// keeper not to start it again.

namespace platform::posix::x11 {

// Replaces Xlib's handler, which ends the process with 1 and a text of its own.
void installDisplayLossHandler();

}  // namespace platform::posix::x11
