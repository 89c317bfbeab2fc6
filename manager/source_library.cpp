/*
 * Loads a data source library and keeps it only when it answers the identity request with success.
 * The library is first checked as a file, then loaded, then searched for DS_Entry. Once the object
 * exists it owns the handle, so its destructor frees the library on every later failure.
 */
#include "manager/source_library.h"

#include "manager/library_file_check.h"
#include "twain/twain_constants.h"

namespace manager {

using namespace twain;

// A source may fill a text field to its last byte, so that byte is zeroed to end each string.
void terminateTexts(TW_IDENTITY& identity) {
    identity.Version.Info[kStr32Size - 1] = '\0';
    identity.Manufacturer[kStr32Size - 1] = '\0';
    identity.ProductFamily[kStr32Size - 1] = '\0';
    identity.ProductName[kStr32Size - 1] = '\0';
}

std::unique_ptr<SourceLibrary> SourceLibrary::load(const std::string& path,
                                                   TW_IDENTITY& application, std::string& reason) {
    // A fault in the file stops the load before the loader is ever involved.
    reason = libraryFileFault(path);
    if (!reason.empty()) {
        return nullptr;
    }
    const platform::LibraryHandle library = platform::loadLibraryQuietly(path);
    if (library == nullptr) {
        reason = "it cannot be loaded as a library";
        return nullptr;
    }
    const platform::EntryAddress address = platform::findSymbol(library, "DS_Entry");
    if (address == nullptr) {
        // No object owns the handle yet, so it is freed here.
        platform::freeLibrary(library);
        reason = "it has no DS_Entry";
        return nullptr;
    }
    std::unique_ptr<SourceLibrary> loaded(
        new SourceLibrary(path, library, reinterpret_cast<Entry>(address)));
    // The identity starts zeroed, so fields the source leaves unset read as zero.
    TW_IDENTITY identity{};
    const std::uint16_t returnCode =
        loaded->call(application, DG_CONTROL, DAT_IDENTITY, MSG_GET, &identity);
    if (returnCode != TWRC_SUCCESS) {
        reason = "it answers no identity (return code " + std::to_string(returnCode) + ")";
        // Dropping `loaded` here frees the library through its destructor.
        return nullptr;
    }
    terminateTexts(identity);
    loaded->identity_ = identity;
    return loaded;
}

SourceLibrary::SourceLibrary(std::string path, platform::LibraryHandle library, Entry entry)
    : path_(std::move(path)), library_(library), entry_(entry) {}

SourceLibrary::~SourceLibrary() {
    platform::freeLibrary(library_);
}

std::uint16_t SourceLibrary::call(TW_IDENTITY& origin, std::uint32_t dg, std::uint16_t dat,
                                  std::uint16_t msg, void* data) {
    return entry_(&origin, dg, dat, msg, data);
}

}  // namespace manager
