// The manager's one exported function. One manager serves the process; calls are taken one at a
// time, and a source may call back into the manager from inside a call.

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "manager/data_source_manager.h"
#include "manager/source_catalog.h"
#include "manager/source_folders.h"
#include "twain/twain_records.h"

extern "C" __attribute__((visibility("default"))) std::uint16_t DSM_Entry(
    twain::TW_IDENTITY* origin, twain::TW_IDENTITY* destination, std::uint32_t dg,
    std::uint16_t dat, std::uint16_t msg, void* data);

namespace manager {
namespace {

// One line for the whole message, so that lines of processes sharing the stream never mix.
void sayOnStandardError(const std::string& line) {
    const std::string text = "quorvel-twaindsm: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// The sources of the machine's folders, as the catalog keeps them.
struct ProcessManager {
    std::recursive_mutex lock;
    SourceCatalog catalog{sayOnStandardError};
    DataSourceManager manager{
        [this](twain::TW_IDENTITY& application) {
            const auto libraries = catalog.refresh(sourceFolders(), application);
            return std::vector<ListedSource*>(libraries.begin(), libraries.end());
        },
        DSM_Entry};
};

ProcessManager& processManager() {
    static ProcessManager instance;
    return instance;
}

}  // namespace
}  // namespace manager

extern "C" __attribute__((visibility("default"))) std::uint16_t DSM_Entry(
    twain::TW_IDENTITY* origin, twain::TW_IDENTITY* destination, std::uint32_t dg,
    std::uint16_t dat, std::uint16_t msg, void* data) {
    manager::ProcessManager& process = manager::processManager();
    const std::lock_guard<std::recursive_mutex> hold(process.lock);
    return process.manager.call(origin, destination, dg, dat, msg, data);
}
