#pragma once
// What an open SANE device answers as a TWAIN source, apart from its live paper sensor: the
// capabilities the watcher's feeder check, snapshot and write-back touch, with the values the
// device's options honestly give.

#include <optional>
#include <string>

#include "sane/sane_session.h"
#include "tools/simscanner/source_description.h"

namespace quorvel_sane {

// `sensor` names the paper sensor option, when the device has one. The description names the
// source from `vendor` and `model`; its capabilities are read from the device's options now.
simscanner::SourceDescription describeDevice(const SaneDevice& device, const DeviceInfo& info,
                                             const std::optional<std::string>& sensor);

// "VENDOR MODEL", at most 33 bytes: the ProductName of the device's source.
std::string productName(const DeviceInfo& info);

}  // namespace quorvel_sane
