#pragma once
// A data source library (*.ds) as the Linux data source manager takes it: loaded with the
// dynamic loader, its DS_Entry asked for the one identity it presents, then every call for the
// source passed to that entry point. The library is unloaded when the object goes, so nothing
// it holds outlives the manager that loaded it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dynamic_library.h"
#include "twain/twain_records.h"

namespace simscanner {

class DataSourceLibrary {
  public:
    using Entry = std::uint16_t (*)(twain::TW_IDENTITY* origin, std::uint32_t dg, std::uint16_t dat,
                                    std::uint16_t msg, void* data);

    // Loads `path` and asks for its identity on behalf of `application`. Empty when the library
    // cannot be loaded, has no DS_Entry, or does not answer DG_CONTROL / DAT_IDENTITY / MSG_GET
    // with TWRC_SUCCESS: the manager then lists no source for it.
    static std::unique_ptr<DataSourceLibrary> load(const std::string& path,
                                                   twain::TW_IDENTITY application);
    ~DataSourceLibrary();
    DataSourceLibrary(const DataSourceLibrary&) = delete;
    DataSourceLibrary& operator=(const DataSourceLibrary&) = delete;

    const twain::TW_IDENTITY& identity() const { return identity_; }
    std::string productName() const;

    // One call for the source, as the application sent it.
    std::uint16_t call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data);

  private:
    DataSourceLibrary(platform::LibraryHandle library, Entry entry, twain::TW_IDENTITY application);

    platform::LibraryHandle library_;
    Entry entry_;
    twain::TW_IDENTITY application_;
    twain::TW_IDENTITY identity_{};
};

// The data source libraries below `folder` as the Linux manager finds them: every regular file
// named *.ds in its subfolders (not in the folder itself), symbolic links skipped, in the order
// of their paths. Empty when the folder cannot be read.
std::vector<std::string> dataSourceFiles(const std::string& folder);

}  // namespace simscanner
