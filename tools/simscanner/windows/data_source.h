#pragma once
// The virtual source as a data source behind a real data source manager: the source layer's
// dispatch (source/data_source.h) over the simulator's configured source with its faults. The
// manager asks it for its identity when it lists the sources, opens and closes it, asks for its
// status after a failure, and passes it the application's calls. The source is the first one the
// simulated scanner's configuration describes (QUORVEL_SIM_CONFIG), read again whenever the
// manager lists or opens it; values a client set persist while the file stays as it is. Every
// call appends a line to the trace named by QUORVEL_SIM_TRACE, when it is set.

#include <cstdint>
#include <optional>
#include <string>

#include "source/data_source.h"
#include "source/source_device.h"
#include "tools/simscanner/config_loader.h"
#include "tools/simscanner/virtual_source.h"
#include "twain/twain_records.h"

namespace simscanner::windows {

// The configured source as the dispatch's device, with the faults of its opening and closing.
class ConfiguredDevice : public twain_source::SourceDevice {
  public:
    std::optional<twain::TW_IDENTITY> identity() override;
    twain_source::Answer open(const twain::TW_IDENTITY& asked) override;
    twain_source::Answer close() override;
    twain_source::Answer call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                              void* data) override;

    std::string productName() const;

  private:
    std::optional<twain_source::Refusal> loadConfiguration();

    ConfigLoader loader_;
    std::optional<VirtualSource> source_;  // none while no configuration describes a source
    bool open_ = false;
};

class DataSource {
  public:
    // One DS_Entry call. Never throws: a fault that throws, or any other exception, answers
    // TWRC_FAILURE, because no exception may cross into the manager.
    std::uint16_t call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data);

  private:
    ConfiguredDevice device_;
    twain_source::DataSource dispatch_{device_};
};

}  // namespace simscanner::windows
