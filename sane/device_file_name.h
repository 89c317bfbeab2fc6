#pragma once
// The file name of an installed copy of the bridge says which SANE device it presents, so that a
// manager listing its sources needs no device scan:
//
//     quorvel-sane@VENDOR@MODEL@DEVICE.ds
//
// Each field is percent-encoded: letters, digits, '-' and '_' stand for themselves, every other
// byte is '%' and two upper-case hexadecimal digits. So a name never holds a '/', a '.' before
// ".ds" or an '@' of its own, and exactly one file name stands for each device. A name that is
// not in this canonical form is no device name at all.

#include <optional>
#include <string>
#include <string_view>

namespace quorvel_sane {

// The file the build installs: it presents the first device with a paper sensor, else the first.
inline constexpr std::string_view kDefaultFileName = "quorvel-sane.ds";

struct DeviceFileName {
    std::string vendor;
    std::string model;
    std::string device;  // the SANE device name given to sane_open

    friend bool operator==(const DeviceFileName&, const DeviceFileName&) = default;
};

std::string encodeFileName(const DeviceFileName& name);

// Empty for any name that encodeFileName does not make: another pattern, a field that is empty,
// a byte left raw that should be encoded, lower-case or missing hexadecimal digits, or a
// control character (a zero byte included) once decoded.
std::optional<DeviceFileName> decodeFileName(std::string_view fileName);

}  // namespace quorvel_sane
