#pragma once
// Why the source list could not be read, in one line: the TWAIN client reports only that it
// failed, so the probe looks at what the failed listing left behind.

#include <string>

#include "twain/session.h"

namespace probe {

// No file at the manager's path; a file that does not load as a manager (not a library, or
// without DSM_Entry: the link then holds no library); or a manager that loaded and refused to
// open.
std::string managerFailureText(const std::string& managerPath,
                               const twain::TIETwainManagerLink& link);

}  // namespace probe
