#pragma once
// One SANE device as a TWAIN data source. The manager asks for its identity when it lists the
// sources, opens and closes it with DG_CONTROL / DAT_IDENTITY, asks for its status after a
// failure, and passes it the application's capability calls.
//
// Which device: the one its own file name names (device_file_name.h), so that listing needs no
// SANE call at all; the default file (quorvel-sane.ds) scans for the first device with a paper
// sensor, else the first, and stands back (its identity fails, so the manager lists nothing for
// it) while copies named after devices lie beside it.
//
// MSG_OPENDS is sane_init and sane_open of that device, MSG_CLOSEDS sane_close and sane_exit, so
// the device is held only between the two. The capabilities are answered by the simulated
// scanner's virtual source, built from the device's options at MSG_OPENDS; CAP_FEEDERLOADED is
// read from the paper sensor at every read, and unsupported without one.
//
// A device that cannot be opened (unplugged, switched off, busy, not allowed) is a source that
// opens off-line, as TWAIN has it: CAP_DEVICEONLINE answers FALSE and CAP_FEEDERLOADED fails
// with TWCC_CHECKDEVICEONLINE, so a client sees no paper instead of what it saw before; the next
// MSG_OPENDS tries the device again. When SANE lists no device at all, the default file presents
// "No SANE device", which is always off-line.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sane/device_file_name.h"
#include "sane/sane_session.h"
#include "tools/simscanner/virtual_source.h"
#include "twain/twain_records.h"

namespace quorvel_sane {

class SaneDataSource {
  public:
    // `filePath` is the path the library was loaded from.
    explicit SaneDataSource(std::string filePath);
    ~SaneDataSource();
    SaneDataSource(const SaneDataSource&) = delete;
    SaneDataSource& operator=(const SaneDataSource&) = delete;

    // One DS_Entry call. Never throws: no exception may cross into the manager.
    std::uint16_t call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data);

  private:
    std::uint16_t answer(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data);
    std::uint16_t identityCall(std::uint16_t msg, twain::TW_IDENTITY& identity);
    std::uint16_t describe(twain::TW_IDENTITY& identity);
    std::uint16_t open();
    std::uint16_t close();
    std::uint16_t status(void* data);
    std::uint16_t capability(std::uint16_t msg, twain::TW_CAPABILITY& request);
    std::uint16_t fail(std::uint16_t conditionCode);
    std::uint16_t failSane(const std::string& what, SANE_Status status);
    std::uint16_t openOffline(const std::string& what, SANE_Status status);

    bool chooseDevice();
    bool chooseDefaultDevice();
    std::optional<std::uint32_t> readSensor();

    const std::string filePath_;
    std::optional<DeviceInfo> device_;  // the device presented, once known
    std::optional<twain::TW_IDENTITY> identity_;
    bool open_ = false;
    std::unique_ptr<SaneLibrary> library_;  // both only while open and on-line
    std::unique_ptr<SaneDevice> saneDevice_;
    std::optional<std::string> sensor_;
    std::unique_ptr<simscanner::VirtualSource> capabilities_;
    std::optional<SANE_Status> sensorFailure_;  // of the latest sensor read, when it failed
    std::uint16_t conditionCode_ = 0;           // of the latest failure, until DAT_STATUS
};

// The condition code a SANE status becomes.
std::uint16_t conditionCodeOf(SANE_Status status);

}  // namespace quorvel_sane
