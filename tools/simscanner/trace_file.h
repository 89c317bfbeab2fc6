#pragma once
// Appends lines to the trace file. The file is opened for each line and closed again, so a test
// can read it while the manager is loaded, and each line goes out in one write to a file opened
// for appending, so processes that share the file do not cut into each other's lines.

#include <string>

namespace simscanner {

// Appends `line` and a line feed to the file at `path`; does nothing when `path` is empty or the
// file cannot be opened (a trace must never change the answer of a call).
void appendTraceLine(const std::string& path, const std::string& line);

}  // namespace simscanner
