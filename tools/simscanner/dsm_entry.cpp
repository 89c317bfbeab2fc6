// The simulated data source manager's one exported function. Every call goes to the one
// SimulatedManager of the process and leaves one line in the trace, also a call that throws.

#include <cstdint>
#include <memory>

#include "tools/simscanner/config_loader.h"
#include "tools/simscanner/simulated_manager.h"
#include "tools/simscanner/trace_file.h"
#include "tools/simscanner/trace_line.h"
#include "twain/identity_text.h"
#include "twain/twain_constants.h"

namespace simscanner {
namespace {

using namespace twain;

struct LoadedManager {
    ConfigLoader loader;
    std::unique_ptr<SimulatedManager> manager;  // none before the first MSG_OPENDSM
};

LoadedManager& loadedManager() {
    static LoadedManager loaded;
    return loaded;
}

bool opensManager(TW_IDENTITY* destination, std::uint32_t dg, std::uint16_t dat,
                  std::uint16_t msg) {
    return destination == nullptr && dg == DG_CONTROL && dat == DAT_PARENT && msg == MSG_OPENDSM;
}

// A changed configuration is a new machine: a manager freshly loaded with it replaces the old
// one, whatever state that was in. Lines the configuration could not use go to the trace.
bool loadConfiguration(LoadedManager& loaded, const std::string& traceFile) {
    SimConfig config;
    switch (loaded.loader.refresh(config)) {
        case ConfigChange::Unreadable:
            appendTraceLine(traceFile, formatErrorLine("cannot read the configuration file " +
                                                       loaded.loader.path()));
            return false;
        case ConfigChange::Changed:
            for (const auto& error : config.errors) {
                appendTraceLine(traceFile, formatErrorLine(error));
            }
            loaded.manager = std::make_unique<SimulatedManager>(config);
            return true;
        case ConfigChange::Unchanged:
            break;
    }
    return true;
}

std::uint16_t dispatch(TW_IDENTITY* origin, TW_IDENTITY* destination, std::uint32_t dg,
                       std::uint16_t dat, std::uint16_t msg, void* data, TraceEntry& entry,
                       const std::string& traceFile) {
    LoadedManager& loaded = loadedManager();
    if (opensManager(destination, dg, dat, msg) && !loadConfiguration(loaded, traceFile)) {
        return TWRC_FAILURE;
    }
    if (!loaded.manager) {
        return TWRC_FAILURE;  // the manager was never opened
    }
    return loaded.manager->call(origin, destination, dg, dat, msg, data, entry);
}

}  // namespace
}  // namespace simscanner

extern "C" __attribute__((visibility("default"))) std::uint16_t DSM_Entry(
    twain::TW_IDENTITY* origin, twain::TW_IDENTITY* destination, std::uint32_t dg,
    std::uint16_t dat, std::uint16_t msg, void* data) {
    using namespace simscanner;
    TraceEntry entry;
    entry.dg = dg;
    entry.dat = dat;
    entry.msg = msg;
    if (destination != nullptr) {
        // As the caller names it; a call that reaches an open source is traced with its name.
        entry.destination = twain::productNameOf(*destination);
    }
    const std::string traceFile = environmentValue(kTraceVariable);
    try {
        entry.returnCode = dispatch(origin, destination, dg, dat, msg, data, entry, traceFile);
    } catch (...) {
        entry.returnCode = kReturnCodeThrown;
        appendTraceLine(traceFile, formatCallLine(entry));
        throw;
    }
    appendTraceLine(traceFile, formatCallLine(entry));
    return entry.returnCode;
}
