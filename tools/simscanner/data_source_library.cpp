/*
 * Loads data source libraries and finds them on disk. load opens the shared library, looks up
 * DS_Entry, and keeps the object only if that entry answers an identity request. After that, call
 * forwards every triplet through the entry with the application's identity as origin.
 * dataSourceFiles walks a folder tree for candidate paths that load can then try one by one.
 */
#include "tools/simscanner/data_source_library.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "twain/twain_constants.h"

namespace simscanner {
namespace {

using namespace twain;

// Uses the error_code overloads so an unreadable entry yields false instead of throwing; a
// symbolic link is rejected even when it points at a regular file.
bool isDataSourceFile(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    return entry.path().extension() == ".ds" && !entry.is_symlink(error) &&
           entry.is_regular_file(error);
}

}  // namespace

std::unique_ptr<DataSourceLibrary> DataSourceLibrary::load(const std::string& path,
                                                           TW_IDENTITY application) {
    const platform::LibraryHandle library = platform::loadLibraryQuietly(path);
    if (library == nullptr) {
        return nullptr;
    }
    const platform::EntryAddress address = platform::findSymbol(library, "DS_Entry");
    if (address == nullptr) {
        platform::freeLibrary(library);
        return nullptr;
    }
    // Wrapped before the identity call so that every return below, the failing one included,
    // unloads the library through the destructor.
    std::unique_ptr<DataSourceLibrary> loaded(
        new DataSourceLibrary(library, reinterpret_cast<Entry>(address), application));
    TW_IDENTITY identity{};
    if (loaded->call(DG_CONTROL, DAT_IDENTITY, MSG_GET, &identity) != TWRC_SUCCESS) {
        return nullptr;
    }
    loaded->identity_ = identity;
    return loaded;
}

DataSourceLibrary::DataSourceLibrary(platform::LibraryHandle library, Entry entry,
                                     TW_IDENTITY application)
    : library_(library), entry_(entry), application_(application) {}

DataSourceLibrary::~DataSourceLibrary() {
    platform::freeLibrary(library_);
}

std::string DataSourceLibrary::productName() const {
    const char* name = identity_.ProductName;
    // ProductName need not be zero-terminated, so the search is bounded by the field size; a full
    // field becomes a string of exactly that length.
    return std::string(name, std::find(name, name + kStr32Size, '\0'));
}

std::uint16_t DataSourceLibrary::call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                                      void* data) {
    return entry_(&application_, dg, dat, msg, data);
}

std::vector<std::string> dataSourceFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // A folder that cannot be opened sets error, and the loop below never runs.
    std::filesystem::recursive_directory_iterator walk(folder, error);
    for (; !error && walk != std::filesystem::recursive_directory_iterator();
         walk.increment(error)) {
        // Depth 0 is the folder itself, so its own files are skipped and only its subfolders
        // count.
        if (walk.depth() > 0 && isDataSourceFile(*walk)) {
            files.push_back(walk->path().string());
        }
    }
    // Sorting makes the order depend on the path text alone, not on the order in which the
    // directory lists its entries.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace simscanner
