#pragma once
// A folder of data sources for Quorvel's manager, good and broken, and the manager loaded from
// its library with QUORVEL_TWAIN_SOURCES pointing at that folder.

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "scoped_variable.h"
#include "temp_folder.h"
#include "twain/twain_constants.h"
#include "twain/twain_records.h"

namespace manager_testing {

namespace fs = std::filesystem;

// Copies of the tests' data source named after their files, and every kind of file the manager
// must pass over: something that is no library, a truncated library, a library without
// DS_Entry, a source that answers no identity, a folder named like a source, a link to a source
// and a link loop.
inline void makeMixedFolder(const fs::path& root, const std::string& namedSource,
                            const std::string& noEntryLibrary) {
    fs::create_directories(root / "a");
    fs::create_directories(root / "b" / "deeper");
    fs::create_directories(root / "folder.ds");
    fs::copy_file(namedSource, root / "a" / "one.ds");
    fs::copy_file(namedSource, root / "b" / "deeper" / "two.ds");
    fs::copy_file(namedSource, root / "top.ds");
    fs::copy_file(namedSource, root / "b" / "refuses.ds");
    fs::copy_file(noEntryLibrary, root / "b" / "noentry.ds");
    std::ofstream(root / "a" / "garbage.ds") << "not a library";
    {
        std::ifstream whole(namedSource, std::ios::binary);
        std::string bytes(4096, '\0');
        whole.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(root / "a" / "truncated.ds", std::ios::binary) << bytes;
    }
    fs::copy_file(namedSource, root / "b" / "one.so");  // not *.ds
    fs::create_symlink(root / "a" / "one.ds", root / "a" / "link.ds");
    fs::create_directory_symlink(root, root / "b" / "loop");
}

inline const std::vector<std::string> kMixedFolderSources = {"one", "two", "top"};

// The manager library through the real dynamic loader; a fresh load per object, so every test
// starts with a manager of its own.
class LoadedTwainManager {
  public:
    explicit LoadedTwainManager(const std::string& libraryPath)
        : library_(::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (library_ == nullptr) {
            throw std::runtime_error("cannot load " + libraryPath);
        }
        entry_ = reinterpret_cast<twain::DSMENTRYPROC>(::dlsym(library_, "DSM_Entry"));
        std::memcpy(application_.ProductName, "Manager test", 13);
        application_.SupportedGroups = twain::DG_CONTROL | twain::DG_IMAGE;
    }
    ~LoadedTwainManager() { ::dlclose(library_); }
    LoadedTwainManager(const LoadedTwainManager&) = delete;
    LoadedTwainManager& operator=(const LoadedTwainManager&) = delete;

    twain::DSMENTRYPROC entry() const { return entry_; }
    twain::TW_IDENTITY& application() { return application_; }

    std::uint16_t manager(std::uint16_t dat, std::uint16_t msg, void* data) {
        return entry_(&application_, nullptr, twain::DG_CONTROL, dat, msg, data);
    }
    std::uint16_t openManager() { return manager(twain::DAT_PARENT, twain::MSG_OPENDSM, &parent_); }
    std::uint16_t closeManager() {
        return manager(twain::DAT_PARENT, twain::MSG_CLOSEDSM, &parent_);
    }
    // The condition code the manager reports now (and so clears).
    std::uint16_t conditionCode() {
        twain::TW_STATUS status{0xFFFF, 0};
        if (manager(twain::DAT_STATUS, twain::MSG_GET, &status) != twain::TWRC_SUCCESS) {
            return 0xFFFF;
        }
        return status.ConditionCode;
    }
    std::vector<std::string> listed() {
        std::vector<std::string> names;
        twain::TW_IDENTITY identity{};
        for (std::uint16_t msg = twain::MSG_GETFIRST;
             manager(twain::DAT_IDENTITY, msg, &identity) == twain::TWRC_SUCCESS;
             msg = twain::MSG_GETNEXT) {
            names.push_back(identity.ProductName);
        }
        return names;
    }

  private:
    void* library_;
    twain::DSMENTRYPROC entry_ = nullptr;
    twain::TW_IDENTITY application_{};
    void* parent_ = nullptr;
};

inline twain::TW_IDENTITY identityNamed(const std::string& name, std::uint32_t id = 0) {
    twain::TW_IDENTITY identity{};
    identity.Id = id;
    std::memcpy(identity.ProductName, name.data(), std::min(name.size(), twain::kStr32Size - 1));
    return identity;
}

}  // namespace manager_testing
