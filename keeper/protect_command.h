#pragma once
// `quorvel-keeper --protect-programs FOLDER`: the step an all-users install runs (elevated)
// on the folder it installed into. The programs the Startup shortcut starts for every user, the
// uninstaller and the README get permissions that the folder's writers cannot change (see
// platform/file_protection.h); the folder itself, tesk.ini, Tesk.exe and the logs are not
// touched, so users keep writing scans and logs there.

#include <array>
#include <ostream>
#include <string>

namespace keeper {

inline constexpr std::array<const char*, 5> kProtectedFiles = {
    "Quorvel.exe", "Quorvel-keeper.exe", "Quorvel-probe.exe", "uninstall.exe", "README.txt"};

// Protects each of kProtectedFiles in `folder`, one line on `out` for each protected, one on
// `errors` for each that could not be. 0 when all are protected, else 1.
int protectPrograms(const std::string& folder, std::ostream& out, std::ostream& errors);

}  // namespace keeper
