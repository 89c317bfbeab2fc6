#pragma once
// The virtual source as a data source behind a real data source manager. The manager asks it
// for its identity when it lists the sources, opens and closes it with DG_CONTROL / DAT_IDENTITY,
// asks for its status after a failure, and passes it the application's calls. The source is the
// first one the simulated scanner's configuration describes (QUORVEL_SIM_CONFIG), read again
// whenever the manager lists or opens it; values a client set persist while the file stays as
// it is. Every call appends a line to the trace named by QUORVEL_SIM_TRACE, when it is set.

#include <cstdint>
#include <optional>

#include "tools/simscanner/config_loader.h"
#include "tools/simscanner/virtual_source.h"
#include "twain/twain_records.h"

namespace simscanner::windows {

class DataSource {
  public:
    // One DS_Entry call. Never throws: a fault that throws, or any other exception, answers
    // TWRC_FAILURE, because no exception may cross into the manager.
    std::uint16_t call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data);

  private:
    std::uint16_t answer(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data);
    std::uint16_t identityCall(std::uint16_t msg, twain::TW_IDENTITY& identity);
    std::uint16_t describe(twain::TW_IDENTITY& identity);
    std::uint16_t open();
    std::uint16_t close();
    std::uint16_t status(void* data);
    std::uint16_t sourceCall(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data);
    std::uint16_t fail(std::uint16_t conditionCode);
    bool loadConfiguration();
    std::string productName() const;

    ConfigLoader loader_;
    std::optional<VirtualSource> source_;  // none while no configuration describes a source
    bool open_ = false;
    std::uint16_t conditionCode_ = 0;  // of the latest failure, until DAT_STATUS reports it
};

}  // namespace simscanner::windows
