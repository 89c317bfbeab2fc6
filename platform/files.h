#pragma once
// Whole-file operations with the system's French failure messages.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace platform {

struct FileStart {
    std::string bytes;
    // The file holds more than was read.
    bool longer = false;
};

// Reads at most `limit` bytes from the start of a regular file, opened for reading and shared
// with readers only. The opening never waits: something that is not a regular file (a folder, a
// named pipe, a device) is refused.
// Raises Failure "Impossible d'ouvrir le fichier "<path>". <system text>".
FileStart readFileStart(const std::string& path, std::size_t limit);

inline std::string readWholeFile(const std::string& path) {
    return readFileStart(path, std::numeric_limits<std::size_t>::max()).bytes;
}

// Replaces whatever file is at `path` by a new regular file, unshared, writes `bytes` in one
// piece and closes it. The old name is removed first and the new file created exclusively,
// without following a link: a link at the name is replaced, never written through. A file held
// by another program, a read-only file and a folder at the name are refused.
// Raises Failure "Impossible de créer le fichier ..." or "Erreur d'écriture dans le flux".
void writeNewFile(const std::string& path, std::string_view bytes);

// True when a regular file (not a folder) is at `path` and its last-write local time falls
// in the years 1980 to 2107.
bool isFileWithValidTimestamp(const std::string& path);

// The system's text for an error code, without trailing blanks, control characters or periods.
std::string systemErrorText(int errorCode);

// The messages raised above, built from their parts.
std::string cannotOpenMessage(const std::string& path, int errorCode);
std::string cannotCreateMessage(const std::string& path, int errorCode);
inline constexpr std::string_view kShortWriteMessage =
    "Erreur d'\xE9"
    "criture dans le flux";

}  // namespace platform
