#pragma once
// The manager side of TWAIN for the virtual sources and the configured data source folder: opening
// and closing the manager, the identity walk, opening and closing sources, and passing capability
// and image layout calls to the open source they are aimed at. One application at a time; every
// call out of its state is TWRC_FAILURE, as the standard's sequence errors are.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "manager/source_library.h"
#include "tools/simscanner/sim_config.h"
#include "tools/simscanner/trace_line.h"
#include "tools/simscanner/virtual_source.h"
#include "twain/twain_records.h"

namespace simscanner {

// A ProductName up to its first zero byte, or all 34 bytes when it has none.
std::string productNameOf(const twain::TW_IDENTITY& identity);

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
    std::uint16_t managerCall(const twain::TW_IDENTITY& origin, std::uint32_t dg, std::uint16_t dat,
                              std::uint16_t msg, void* data, TraceEntry& entry);
    std::uint16_t identityCall(std::uint16_t msg, twain::TW_IDENTITY& identity);
    std::uint16_t sourceCall(twain::TW_IDENTITY& destination, std::uint32_t dg, std::uint16_t dat,
                             std::uint16_t msg, void* data, TraceEntry& entry);

    std::uint16_t openManager(const twain::TW_IDENTITY& application);
    std::uint16_t closeManager();
    std::uint16_t getFirst(twain::TW_IDENTITY& identity);
    std::uint16_t getNext(twain::TW_IDENTITY& identity);
    std::uint16_t getDefault(twain::TW_IDENTITY& identity);
    std::uint16_t openSource(twain::TW_IDENTITY& identity);
    std::uint16_t closeSource(twain::TW_IDENTITY& identity);

    std::optional<std::size_t> sourceAskedFor(const twain::TW_IDENTITY& identity) const;
    std::optional<std::size_t> openSourceWithId(std::uint32_t id) const;
    void fillIdentity(std::size_t index, twain::TW_IDENTITY& identity) const;
    std::size_t sourceCount() const;
    std::string productNameAt(std::size_t index) const;
    // The library behind the source at `index`; null for a virtual source.
    manager::SourceLibrary* libraryAt(std::size_t index) const;
    std::uint16_t handleAt(std::size_t index, std::uint32_t dg, std::uint16_t dat,
                           std::uint16_t msg, void* data);

    ManagerDescription description_;
    std::vector<VirtualSource> sources_;
    // Loaded from the data source folder while the manager is open; listed after sources_.
    // The product manager's own loader and search, so that the simulator meets data source
    // libraries as Quorvel's manager does.
    std::vector<std::unique_ptr<manager::SourceLibrary>> libraries_;
    twain::TW_IDENTITY application_{};  // the one that opened the manager
    bool open_ = false;
    std::optional<std::size_t> walkNext_;  // index the next MSG_GETNEXT returns
    std::set<std::size_t> openSources_;
};

}  // namespace simscanner
