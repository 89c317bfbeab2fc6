#pragma once
// Permissions of their own for the programs an all-users install starts at every login. They
// lie in the scanning program's folder, which every user who scans may write, and would inherit
// that; so each gets an access list that no folder changes: full control for Administrators and
// SYSTEM, read and execute for Users, nothing inherited, Administrators its owner (an owner may
// always rewrite a file's access list, even one that names it nowhere).

#include <string>
#include <vector>

namespace platform {

// One entry of the access list a protected file gets, as read back from the list built.
struct AccessEntry {
    std::string trustee;    // "Administrators", "SYSTEM", "Users", or "another account"
    bool allows = false;    // an allowing entry (a denying one would be false)
    bool mayWrite = false;  // change the content, delete, or change the permissions or the owner
    bool mayReadAndExecute = false;
    bool inherited = false;  // came from the folder
    bool passedOn = false;   // would be inherited by what lies below
};

struct FileAccess {
    std::string owner;
    bool inheritsFromFolder = true;  // false: the folder's entries are not added to the file's
    std::vector<AccessEntry> entries;
};

// What protectFile gives, read from the security descriptor it builds (the one it sets).
FileAccess protectedFileAccess();

// Sets the access of protectedFileAccess() on the file at `path`. Empty on success, else why
// not (on a file system without permissions, for one). Unsupported on POSIX, which says so.
std::string protectFile(const std::string& path);

}  // namespace platform
