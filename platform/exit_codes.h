#pragma once
// The watcher's exit codes, which the keeper reads to tell an end it must restart from one it
// must not.

namespace platform {

// tesk.ini was deleted, or the run without an argument made its one check.
inline constexpr int kExitNormal = 0;
// A tick overran its limit.
inline constexpr int kExitTickWatchdog = 3;
// Windows: the unhandled-exception filter caught a crash.
inline constexpr int kExitDriverCrash = 4;
// The X display went away: the desktop session ended, so the keeper does not restart.
inline constexpr int kExitDisplayLost = 5;

}  // namespace platform
