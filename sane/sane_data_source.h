#pragma once
// One SANE device as a TWAIN data source. The manager asks for its identity when it lists the
// sources, opens and closes it with DG_CONTROL / DAT_IDENTITY, asks for its status after a
// failure, and passes it the application's capability calls.
//
// Which device: the one its own file name names (device_file_name.h), so that listing needs no
// SANE call at all; the default file (quorvel-sane.ds) scans for the first device with a paper
// sensor, else the first, and stands back (its identity fails, so the manager lists nothing for
// it) while copies named after devices lie beside it. Copies of two devices of one vendor and
// model add the SANE device name to their ProductName, so that opening by name reaches each.
//
// MSG_OPENDS is sane_init and sane_open of that device, MSG_CLOSEDS sane_close and sane_exit, so
// the device is held only between the two. The source layer (source/) dispatches the calls and
// answers the capabilities from a table built from the device's options at MSG_OPENDS;
// CAP_FEEDERLOADED is read from the paper sensor at every read, and unsupported without one.
//
// A device that cannot be opened (unplugged, switched off, busy, not allowed) is a source that
// opens off-line, as TWAIN has it: CAP_DEVICEONLINE answers FALSE and CAP_FEEDERLOADED fails
// with TWCC_CHECKDEVICEONLINE, so a client sees no paper instead of what it saw before; the next
// MSG_OPENDS tries the device again. When SANE lists no device at all, the default file presents
// "No SANE device", which is always off-line.
//
// A manager may unload the library between listing and opening (the Working Group's does), so
// the default file opens the device its identity named when it was listed (the SANE name in
// Version.Info) without a new scan: unplugged, that device opens off-line, never another device
// in its place; listed as "no device", it opens off-line whatever has come since.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sane/device_file_name.h"
#include "sane/sane_session.h"
#include "source/capability_table.h"
#include "source/source_device.h"
#include "twain/twain_records.h"

namespace quorvel_sane {

class SaneDataSource : public twain_source::SourceDevice {
  public:
    // `filePath` is the path the library was loaded from.
    explicit SaneDataSource(std::string filePath);
    ~SaneDataSource() override;
    SaneDataSource(const SaneDataSource&) = delete;
    SaneDataSource& operator=(const SaneDataSource&) = delete;

    std::optional<twain::TW_IDENTITY> identity() override;
    twain_source::Answer open(const twain::TW_IDENTITY& asked) override;
    twain_source::Answer close() override;
    twain_source::Answer call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                              void* data) override;

  private:
    twain_source::Answer openOffline(const std::string& what, SANE_Status status);
    void markReadOnly();
    twain_source::Answer imageLayout(std::uint16_t msg, twain::TW_IMAGELAYOUT& layout);

    bool chooseDevice();
    bool takeListedDevice(const twain::TW_IDENTITY& asked);
    bool chooseDefaultDevice();
    std::optional<std::uint32_t> readSensor(const std::string& sensor,
                                            std::uint16_t& conditionCode);

    const std::string filePath_;
    std::optional<DeviceInfo> device_;  // the device presented, once known
    bool scanned_ = false;              // the default file's one device scan was made
    bool hasNamesake_ = false;          // another copy beside presents the same vendor and model
    std::optional<twain::TW_IDENTITY> identity_;
    std::unique_ptr<SaneLibrary> library_;  // both only while open and on-line
    std::unique_ptr<SaneDevice> saneDevice_;
    std::optional<twain_source::CapabilityTable> capabilities_;  // while open
};

// The condition code a SANE status becomes.
std::uint16_t conditionCodeOf(SANE_Status status);

}  // namespace quorvel_sane
