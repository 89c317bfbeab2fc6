// quorvel-sane-sources: one copy of the bridge per SANE device, each named after its device so
// that the manager lists every device as its own source without a device scan.
//
//   quorvel-sane-sources --list                 the devices SANE finds, their paper sensor and
//                                               the file each would be installed as
//   quorvel-sane-sources --install [FOLDER]     copies FOLDER/quorvel-sane.ds once per device
//   quorvel-sane-sources --remove [FOLDER]      removes every copy named after a device
//
// FOLDER defaults to the folder the installation put the bridge in, found from this program's
// own bin folder (/usr/lib/twain/quorvel-sane for the package's /usr/bin). While copies lie
// beside it, the default quorvel-sane.ds stands back and lists no source of its own.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/program_folder.h"
#include "sane/device_file_name.h"
#include "sane/sane_session.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvel_sane;

// The bridge's installed folder: as configured when absolute, else beside this program's bin
// folder.
fs::path defaultFolder() {
    const fs::path configured(QUORVEL_SANE_DS_FOLDER);
    if (configured.is_absolute()) {
        return configured;
    }
    return (fs::path(platform::programFolder()) / ".." / configured).lexically_normal();
}

std::string usage() {
    return "usage: quorvel-sane-sources --list\n"
           "       quorvel-sane-sources --install [FOLDER]\n"
           "       quorvel-sane-sources --remove [FOLDER]\n"
           "FOLDER holds quorvel-sane.ds; default " +
           defaultFolder().string() + "\n";
}

struct FoundDevice {
    DeviceInfo info;
    std::string sensor;  // empty without one
};

bool findDevices(std::vector<FoundDevice>& found) {
    SaneLibrary library;
    std::vector<DeviceInfo> devices;
    const SANE_Status status =
        library.status() == SANE_STATUS_GOOD ? library.devices(devices) : library.status();
    if (status != SANE_STATUS_GOOD) {
        std::cerr << "quorvel-sane-sources: SANE cannot list its devices: "
                  << sane_strstatus(status) << "\n";
        return false;
    }
    for (const auto& info : devices) {
        SANE_Status openStatus = SANE_STATUS_GOOD;
        const auto device = SaneDevice::open(info.name, openStatus);
        found.push_back({info, device ? device->sensorName().value_or("") : ""});
    }
    return true;
}

DeviceFileName fileNameOf(const DeviceInfo& info) {
    return {info.vendor.empty() ? "unknown" : info.vendor,
            info.model.empty() ? "unknown" : info.model, info.name};
}

int list() {
    std::vector<FoundDevice> devices;
    if (!findDevices(devices)) {
        return 1;
    }
    if (devices.empty()) {
        // An empty listing alone would look like a tool that did nothing.
        std::cerr << "quorvel-sane-sources: SANE finds no device: is the scanner connected and "
                     "switched on, and does scanimage -L list it?\n";
    }
    for (const auto& device : devices) {
        std::cout << device.info.name << "\t" << device.info.vendor << " " << device.info.model
                  << "\tpaper sensor: " << (device.sensor.empty() ? "none" : device.sensor) << "\t"
                  << encodeFileName(fileNameOf(device.info)) << "\n";
    }
    return 0;
}

// Copied under a temporary name, then renamed, so the manager never meets half a file.
bool installCopy(const fs::path& bridge, const fs::path& target) {
    const fs::path partial = target.parent_path() / (".partial-" + std::to_string(::getpid()));
    std::error_code error;
    fs::copy_file(bridge, partial, fs::copy_options::overwrite_existing, error);
    if (!error) {
        fs::rename(partial, target, error);
    }
    if (error) {
        fs::remove(partial, error);
        std::cerr << "quorvel-sane-sources: cannot write " << target.string() << "\n";
        return false;
    }
    std::cout << "installed " << target.string() << "\n";
    return true;
}

int install(const fs::path& folder) {
    const fs::path bridge = folder / std::string(kDefaultFileName);
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(bridge, error))) {
        std::cerr << "quorvel-sane-sources: no " << bridge.string() << " to copy\n";
        return 1;
    }
    std::vector<FoundDevice> devices;
    if (!findDevices(devices)) {
        return 1;
    }
    bool allWritten = true;
    for (const auto& device : devices) {
        const std::string name = encodeFileName(fileNameOf(device.info));
        if (!decodeFileName(name)) {
            std::cerr << "quorvel-sane-sources: device " << device.info.name
                      << " cannot be named in a file name; skipped\n";
            continue;
        }
        allWritten = installCopy(bridge, folder / name) && allWritten;
    }
    return allWritten ? 0 : 1;
}

int removeCopies(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> copies;
    for (fs::directory_iterator entries(folder, error);
         !error && entries != fs::directory_iterator(); entries.increment(error)) {
        if (decodeFileName(entries->path().filename().string())) {
            copies.push_back(entries->path());
        }
    }
    if (error) {
        std::cerr << "quorvel-sane-sources: cannot read " << folder.string() << "\n";
        return 1;
    }
    bool allRemoved = true;
    for (const auto& copy : copies) {
        std::error_code removeError;
        if (fs::remove(copy, removeError)) {
            std::cout << "removed " << copy.string() << "\n";
        } else {
            std::cerr << "quorvel-sane-sources: cannot remove " << copy.string() << "\n";
            allRemoved = false;
        }
    }
    return allRemoved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && arguments[0] == "--list") {
        return list();
    }
    if (!arguments.empty() && arguments.size() <= 2 &&
        (arguments[0] == "--install" || arguments[0] == "--remove")) {
        const fs::path folder = arguments.size() == 2 ? fs::path(arguments[1]) : defaultFolder();
        return arguments[0] == "--install" ? install(folder) : removeCopies(folder);
    }
    std::cerr << usage();
    return 2;
}
