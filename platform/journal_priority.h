#pragma once
// The priority of a line on standard error, for the systemd journal. Where standard error is the
// journal's stream, each line starts with the journal's "<N>", so that `journalctl -p warning`
// shows the faults and nothing else; everywhere else (a terminal, the keeper's pipe, a file)
// lines carry nothing and stay as they were.
//
//   Error    the watcher cannot go on, or stops doing its work: an unreadable tesk.ini, a tick
//            past its limit, a folder that takes no step log; the keeper's own failures
//   Warning  something is wrong and the watcher goes on: a settings file too long, a tick limit
//            that is no number, a source that refuses to close, no X11 module
//   Notice   a normal end worth seeing: the desktop session ended

#include <string>

namespace platform {

enum class LinePriority { Error = 3, Warning = 4, Notice = 5 };

// "<3>", "<4>" or "<5>" when standard error is the journal's stream: systemd names its device
// and inode in JOURNAL_STREAM ("DEVICE:INODE") for a service whose standard error it takes, and
// a child whose standard error went elsewhere inherits the variable but not the stream. Empty
// otherwise, and always on Windows.
std::string journalPrefix(LinePriority priority);

}  // namespace platform
