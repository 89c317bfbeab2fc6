#pragma once
// The status as it is printed: plain text whose first line is the one-line summary that
// monitoring tools show (`QUORVEL OK - watching "Model X100", last step log 3 s ago | ...`),
// or one JSON object with the same facts.

#include <string>

#include "keeper/folder_status.h"
#include "keeper/status_verdict.h"

namespace keeper {

std::string plainStatus(const FolderStatus& status, const Verdict& verdict);
std::string jsonStatus(const FolderStatus& status, const Verdict& verdict);

// A JSON string with its quotes; bytes from 0x80 (Windows-1252 text) as \u00XX.
std::string jsonString(std::string_view bytes);

}  // namespace keeper
