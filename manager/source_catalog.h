#pragma once
// The data sources of the machine as the manager lists them. The folders are walked at every
// opening of the manager, so a source installed or removed since is seen at once; a library is
// loaded only when its file is new or has changed, or when the other sources in its folder have
// changed (a source may present itself after what lies beside it, as the SANE bridge stands back
// beside copies named after devices), and stays loaded otherwise, so an opening costs a walk of
// the folders and no load at all on a quiet machine.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "manager/source_library.h"
#include "twain/twain_records.h"

namespace manager {

class SourceCatalog {
  public:
    // Where a skipped file is said, one line each, once per version of the file.
    using Warning = std::function<void(const std::string& line)>;

    explicit SourceCatalog(Warning warning);

    // Walks `folders` again; the sources in their order afterwards. No source may be open.
    std::vector<SourceLibrary*> refresh(const std::vector<std::string>& folders,
                                        twain::TW_IDENTITY& application);

  private:
    // What tells a changed file: its size, its time of last change, and the names of the
    // sources beside it.
    struct FileStamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written{};
        std::string neighbours;
        bool operator==(const FileStamp&) const = default;
    };
    struct Entry {
        FileStamp stamp;
        std::unique_ptr<SourceLibrary> library;  // null for a file that was skipped
    };

    SourceLibrary* libraryFor(const std::string& path, const std::string& neighbours,
                              twain::TW_IDENTITY& application);

    Warning warning_;
    std::map<std::string, Entry> entries_;
};

}  // namespace manager
