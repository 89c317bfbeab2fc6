#pragma once
// One data source library (*.ds) as the manager holds it: loaded with the dynamic loader, asked
// once for the one identity it presents through its DS_Entry, then handed every call for the
// source. Unloaded when the object goes.

#include <cstdint>
#include <memory>
#include <string>

#include "manager/listed_source.h"
#include "platform/dynamic_library.h"
#include "twain/twain_records.h"

namespace manager {

class SourceLibrary : public ListedSource {
  public:
    using Entry = std::uint16_t(TWAIN_CALL*)(twain::TW_IDENTITY* origin, std::uint32_t dg,
                                             std::uint16_t dat, std::uint16_t msg, void* data);

    // Loads `path` and asks for its identity on behalf of `application`. Empty, with `reason`
    // saying why, when the library cannot be loaded, has no DS_Entry, or does not answer
    // DG_CONTROL / DAT_IDENTITY / MSG_GET with TWRC_SUCCESS.
    static std::unique_ptr<SourceLibrary> load(const std::string& path,
                                               twain::TW_IDENTITY& application,
                                               std::string& reason);
    ~SourceLibrary() override;
    SourceLibrary(const SourceLibrary&) = delete;
    SourceLibrary& operator=(const SourceLibrary&) = delete;

    // The identity as the source answered it, its texts ended by a zero byte.
    const twain::TW_IDENTITY& identity() const override { return identity_; }
    const std::string& path() const { return path_; }

    std::uint16_t call(twain::TW_IDENTITY& origin, std::uint32_t dg, std::uint16_t dat,
                       std::uint16_t msg, void* data) override;

  private:
    SourceLibrary(std::string path, platform::LibraryHandle library, Entry entry);

    std::string path_;
    platform::LibraryHandle library_;
    Entry entry_;
    twain::TW_IDENTITY identity_{};
};

// The texts of an identity cut to their last byte, so that every one of them ends.
void terminateTexts(twain::TW_IDENTITY& identity);

}  // namespace manager
