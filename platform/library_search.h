#pragma once
// Where the process looks for a library named without a folder.

namespace platform {

// Called first in main, before any library is loaded by name. On Win32: the system folder, the
// Windows folder and the folders of PATH, never the program's own folder nor the current folder:
// the program may lie, and be started, in a folder that every user may write, where a library
// planted under a system library's name would otherwise be found first. Nothing on POSIX, where
// the program's folder is not searched.
void limitLibrarySearch();

}  // namespace platform
