#pragma once
// What an open SANE device answers as a TWAIN source, apart from its live paper sensor: the
// capabilities the watcher's feeder check, snapshot and write-back touch, with the values the
// device's options honestly give.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "sane/sane_session.h"
#include "source/capability_value.h"
#include "source/source_identity.h"

namespace quorvel_sane {

// The capabilities of the open device, read from its options now; `sensor` names the paper
// sensor option, when the device has one.
std::map<std::uint16_t, twain_source::CapabilityValue> deviceCapabilities(
    const SaneDevice& device, const std::optional<std::string>& sensor);

// The names of the device's source: ProductName "VENDOR MODEL", the vendor as Manufacturer,
// family "SANE", the device name as the version text.
twain_source::SourceNames deviceNames(const DeviceInfo& info);

// "VENDOR MODEL", at most 33 bytes: the ProductName of the device's source.
std::string productName(const DeviceInfo& info);

// "VENDOR MODEL (DEVICE)", the model cut so that the device name stays whole within 33 bytes:
// the ProductName of a copy whose vendor and model another copy beside it shares.
std::string productNameWithDevice(const DeviceInfo& info);

}  // namespace quorvel_sane
