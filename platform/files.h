#pragma once
// Whole-file operations with the system's French failure messages.

#include <string>
#include <string_view>

namespace platform {

// Reads a whole file, opened for reading and shared with readers only.
// Raises Failure "Impossible d'ouvrir le fichier "<path>". <system text>".
std::string readWholeFile(const std::string& path);

// Creates or truncates a file, unshared, writes `bytes` in one piece and closes it.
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
