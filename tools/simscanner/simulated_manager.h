#pragma once
// The simulated manager: Quorvel's own data source manager (manager/) listing the configured
// virtual sources and the libraries of the configured data source folder, with the faults the
// configuration injects into the manager's messages, the walks that never end, and a trace of
// every call. One application at a time; every call out of its state is TWRC_FAILURE.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "manager/data_source_manager.h"
#include "manager/listed_source.h"
#include "manager/source_library.h"
#include "tools/simscanner/sim_config.h"
#include "tools/simscanner/trace_line.h"
#include "tools/simscanner/virtual_source.h"
#include "twain/identity_text.h"
#include "twain/twain_records.h"

namespace simscanner {

// A configured virtual source as the product manager lists and calls it, with the faults of
// its opening and closing.
class VirtualListedSource : public manager::ListedSource {
  public:
    explicit VirtualListedSource(const SourceDescription& description);
    const twain::TW_IDENTITY& identity() const override { return identity_; }
    std::uint16_t call(twain::TW_IDENTITY& origin, std::uint32_t dg, std::uint16_t dat,
                       std::uint16_t msg, void* data) override;
    const VirtualSource& source() const { return source_; }

  private:
    VirtualSource source_;
    twain::TW_IDENTITY identity_;
};

class SimulatedManager {
  public:
    // A manager freshly loaded with `config`: closed, no source open.
    explicit SimulatedManager(const SimConfig& config);

    // One DSM_Entry call. Fills `entry` with what the trace shows of it as far as the call gets
    // (a call that throws leaves what was known before). May wait or throw when a fault says so.
    std::uint16_t call(twain::TW_IDENTITY* origin, twain::TW_IDENTITY* destination,
                       std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data,
                       TraceEntry& entry);

  private:
    std::uint16_t managerCall(twain::TW_IDENTITY& origin, std::uint32_t dg, std::uint16_t dat,
                              std::uint16_t msg, void* data, TraceEntry& entry);
    std::uint16_t sourceCall(twain::TW_IDENTITY& origin, twain::TW_IDENTITY& destination,
                             std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data,
                             TraceEntry& entry);
    std::uint16_t walk(twain::TW_IDENTITY& origin, std::uint16_t msg, twain::TW_IDENTITY& identity);
    // The virtual sources, then the libraries of the data source folder, loaded afresh.
    std::vector<manager::ListedSource*> listSources(twain::TW_IDENTITY& application);

    ManagerDescription description_;
    std::vector<std::unique_ptr<VirtualListedSource>> sources_;
    // Loaded from the data source folder while the manager is open, with the product manager's
    // loader and search; listed after sources_ and unloaded when the manager closes.
    std::vector<std::unique_ptr<manager::SourceLibrary>> libraries_;
    std::vector<manager::ListedSource*> listed_;
    std::size_t walked_ = 0;  // sources the current walk has given, for the endless walks
    // The product manager: its states, the walk, the opening and closing of sources and the
    // routing of calls to them. The simulator adds the faults, the walks that never end and the
    // trace.
    manager::DataSourceManager core_;
};

}  // namespace simscanner
