#pragma once
// The SANE library in the shape the bridge uses it: one initialised library (sane_init up to
// sane_exit), its device list, and one open device (sane_open up to sane_close) whose options
// are found by name and type, never by position.

#include <sane/sane.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel_sane {

struct DeviceInfo {
    std::string name;
    std::string vendor;
    std::string model;
};

// The sensor names a backend may report the feeder's paper under, in the order they are looked
// for: the standard "page-loaded" first.
inline constexpr const char* kSensorNames[] = {"page-loaded", "adf-loaded", "document-loaded"};

// SANE's state is one per process, and several sources in one process may use it at once (two
// programs, or a listing while another program holds a device open): the first SaneLibrary of
// this library calls sane_init, the last one gone calls sane_exit, so that no source ends SANE
// under another's open device.
class SaneLibrary {
  public:
    SaneLibrary();
    ~SaneLibrary();
    SaneLibrary(const SaneLibrary&) = delete;
    SaneLibrary& operator=(const SaneLibrary&) = delete;

    // SANE_STATUS_GOOD when sane_init succeeded; nothing else works otherwise.
    SANE_Status status() const { return status_; }

    // sane_get_devices: a full scan, which can take seconds on USB or a network.
    SANE_Status devices(std::vector<DeviceInfo>& found) const;

  private:
    SANE_Status status_;
};

class SaneDevice {
  public:
    // sane_open of `name`; null with `status` set when it fails.
    static std::unique_ptr<SaneDevice> open(const std::string& name, SANE_Status& status);
    ~SaneDevice();
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;

    // The name of the paper sensor: the first of kSensorNames the device offers as a boolean it
    // detects. Empty when it has none.
    std::optional<std::string> sensorName() const;

    // The sensor's value now, looked up again by its name.
    SANE_Status readSensor(const std::string& name, bool& loaded) const;

    // The index of the option called `name` of `type`; empty when there is none.
    std::optional<SANE_Int> findOption(const std::string& name, SANE_Value_Type type) const;
    const SANE_Option_Descriptor* descriptor(SANE_Int index) const;
    SANE_Status readWord(SANE_Int index, SANE_Word& value) const;
    SANE_Status readString(SANE_Int index, std::string& value) const;

  private:
    explicit SaneDevice(SANE_Handle handle) : handle_(handle) {}
    SANE_Int optionCount() const;

    SANE_Handle handle_;
};

}  // namespace quorvel_sane
