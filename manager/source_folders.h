#pragma once
// Where the manager finds its data sources, as the Linux manager of the standard does: every
// regular file named *.ds below its folders, at any depth.

#include <string>
#include <vector>

namespace manager {

// The environment variable that replaces the standard folders: a list of folders separated by
// ':', searched in its order. Tests point it at folders of their own.
inline constexpr const char* kSourceFoldersVariable = "QUORVEL_TWAIN_SOURCES";

// /usr/local/lib/twain, where a source built by hand goes, then /usr/lib/twain, where packages
// put theirs; or the folders of QUORVEL_TWAIN_SOURCES when it is set.
std::vector<std::string> sourceFolders();

// The regular files named *.ds below `folder`, in the order of their paths. Symbolic links are
// skipped, to files and to folders alike, so a link loop is never walked. A folder that cannot
// be read gives what was found before it.
std::vector<std::string> dataSourceFiles(const std::string& folder);

}  // namespace manager
