#pragma once
// `quorvel-keeper --status [--json]`: reports on the program folder and returns the exit code
// of monitoring plugins (status_verdict.h). It reads only, and holds nothing the keeper needs.

#include <ostream>
#include <string>

#include "keeper/folder_status.h"

namespace keeper {

int reportStatus(const std::string& folder, const ProgramNames& names, bool json,
                 std::ostream& out);

}  // namespace keeper
