#pragma once
// The files of a folder with their size and last-write time, as the folder's listing gives them:
// no file is opened, so a folder of a hundred thousand step logs is looked through quickly.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/local_time.h"

namespace platform {

struct ListedFile {
    std::string name;
    std::uintmax_t size = 0;
    LocalTime modified;
};

// The regular files of `folder` (spelled with its trailing separator) whose names start with
// `prefix` and end with `suffix`, in no particular order. Raises Failure, with the system's
// text, when the folder cannot be read.
std::vector<ListedFile> listFiles(const std::string& folder, std::string_view prefix,
                                  std::string_view suffix);

}  // namespace platform
