#pragma once
// The watcher's exit codes. The keeper reads them to tell an end it must leave alone from one it
// must repair by starting the watcher again.

namespace platform {

// tesk.ini deleted, or the one-check run (started without an argument) done.
inline constexpr int kExitNormal = 0;
// A tick overran its time limit: a call into the scanner driver does not return.
inline constexpr int kExitTickWatchdog = 3;
// Windows: a crash (an access violation or the like) caught by the unhandled-exception filter.
inline constexpr int kExitDriverCrash = 4;
// The X display went away: the desktop session ended. The keeper ends too, without a restart.
inline constexpr int kExitDisplayLost = 5;

}  // namespace platform
