#include "sane/sane_data_source.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "sane/bridge_constants.h"
#include "sane/bridge_log.h"
#include "sane/device_capabilities.h"
#include "sane/sensor_capability.h"
#include "source/answer.h"
#include "twain/twain_constants.h"

namespace quorvel_sane {
namespace {

using namespace twain;
using twain_source::Answer;
using twain_source::Refusal;

// The model of the source the default file presents while SANE lists no device.
constexpr const char* kNoDeviceModel = "no device";

// Capabilities a client can read but not change.
constexpr std::uint16_t kReadOnly[] = {
    CAP_FEEDERLOADED,       CAP_PAPERDETECTABLE, CAP_DEVICEONLINE,   CAP_UICONTROLLABLE,
    CAP_QUORVEL_SANESENSOR, ICAP_PHYSICALWIDTH,  ICAP_PHYSICALHEIGHT};

// Copies named after devices beside the default file.
bool hasDeviceCopiesBeside(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::directory_iterator entries(file.parent_path(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (decodeFileName(entries->path().filename().string())) {
            return true;
        }
    }
    return false;
}

// Copies beside `file` that present a device of the same vendor and model, `file` included.
int copiesOfTheSameModel(const std::filesystem::path& file, const DeviceFileName& named) {
    int copies = 0;
    std::error_code error;
    std::filesystem::directory_iterator entries(file.parent_path(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const auto other = decodeFileName(entries->path().filename().string());
        if (other && other->vendor == named.vendor && other->model == named.model) {
            ++copies;
        }
    }
    return copies;
}

}  // namespace

std::uint16_t conditionCodeOf(SANE_Status status) {
    switch (status) {
        case SANE_STATUS_GOOD:
            return TWCC_SUCCESS;
        case SANE_STATUS_NO_MEM:
            return TWCC_LOWMEMORY;
        case SANE_STATUS_ACCESS_DENIED:
            return TWCC_DENIED;
        case SANE_STATUS_JAMMED:
            return TWCC_PAPERJAM;
        case SANE_STATUS_IO_ERROR:
        case SANE_STATUS_DEVICE_BUSY:
            return TWCC_CHECKDEVICEONLINE;
        case SANE_STATUS_UNSUPPORTED:
            return TWCC_CAPUNSUPPORTED;
        default:
            return TWCC_OPERATIONERROR;
    }
}

SaneDataSource::SaneDataSource(std::string filePath) : filePath_(std::move(filePath)) {}

SaneDataSource::~SaneDataSource() = default;

// The identity of the device; the manager keeps the Id it assigned.
std::optional<TW_IDENTITY> SaneDataSource::identity() {
    if (!identity_) {
        if (!device_ && !chooseDevice()) {
            return std::nullopt;
        }
        twain_source::SourceNames names = deviceNames(*device_);
        if (hasNamesake_) {
            names.productName = productNameWithDevice(*device_);
        }
        identity_ = twain_source::sourceIdentity(names);
    }
    return identity_;
}

// 1. the device; 2. sane_init; 3. sane_open; 4. its sensor and capabilities.
Answer SaneDataSource::open(const TW_IDENTITY& asked) {
    if (!device_ && !takeListedDevice(asked) && !chooseDevice()) {
        return Answer::refused(Refusal::NoSource);
    }
    if (device_->name.empty()) {
        return openOffline("", SANE_STATUS_GOOD);
    }
    auto library = std::make_unique<SaneLibrary>();
    if (library->status() != SANE_STATUS_GOOD) {
        return openOffline("sane_init", library->status());
    }
    SANE_Status status = SANE_STATUS_GOOD;
    auto device = SaneDevice::open(device_->name, status);
    if (!device) {
        return openOffline("sane_open", status);
    }
    const std::optional<std::string> sensor = device->sensorName();
    capabilities_.emplace(deviceCapabilities(*device, sensor));
    if (sensor) {
        capabilities_->setLive(CAP_FEEDERLOADED,
                               {TWTY_BOOL, [this, name = *sensor](std::uint16_t& conditionCode) {
                                    return readSensor(name, conditionCode);
                                }});
        // On-line while the sensor answers: a device unplugged while open goes off-line.
        capabilities_->setLive(
            CAP_DEVICEONLINE,
            {TWTY_BOOL, [this, name = *sensor](std::uint16_t&) {
                 bool loaded = false;
                 const SANE_Status read = saneDevice_->readSensor(name, loaded);
                 return std::optional<std::uint32_t>(read == SANE_STATUS_GOOD ? 1u : 0u);
             }});
    }
    markReadOnly();
    library_ = std::move(library);
    saneDevice_ = std::move(device);
    return Answer::success();
}

// Off-line: no SANE call until the next MSG_OPENDS; the failure that led here goes to the log.
// CAP_DEVICEONLINE says FALSE and the feeder cannot be read.
Answer SaneDataSource::openOffline(const std::string& what, SANE_Status status) {
    if (!what.empty()) {
        logSaneFailure(device_->name, what, status);
    }
    capabilities_.emplace(std::map<std::uint16_t, twain_source::CapabilityValue>{
        {CAP_DEVICEONLINE, twain_source::oneValue(TWTY_BOOL, 0)}});
    capabilities_->setLive(CAP_FEEDERLOADED, {TWTY_BOOL, [](std::uint16_t& conditionCode) {
                                                  conditionCode = TWCC_CHECKDEVICEONLINE;
                                                  return std::optional<std::uint32_t>();
                                              }});
    markReadOnly();
    return Answer::success();
}

void SaneDataSource::markReadOnly() {
    for (const std::uint16_t cap : kReadOnly) {
        capabilities_->setReadOnly(cap);
    }
}

// The device is closed before the library ends.
Answer SaneDataSource::close() {
    capabilities_.reset();
    saneDevice_.reset();
    library_.reset();
    return Answer::success();
}

Answer SaneDataSource::call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data) {
    if (dg == DG_CONTROL && dat == DAT_CAPABILITY) {
        return twain_source::answerCapability(*capabilities_, msg,
                                              *static_cast<TW_CAPABILITY*>(data));
    }
    if (dg == DG_IMAGE && dat == DAT_IMAGELAYOUT) {
        return imageLayout(msg, *static_cast<TW_IMAGELAYOUT*>(data));
    }
    return Answer::refused(Refusal::UnknownCall);
}

// The whole scan area, from the physical size; it cannot be changed, as nothing is scanned.
Answer SaneDataSource::imageLayout(std::uint16_t msg, TW_IMAGELAYOUT& layout) {
    if (msg != MSG_GET && msg != MSG_GETDEFAULT && msg != MSG_RESET) {
        return Answer::refused(Refusal::UnknownCall);
    }
    const auto* width = capabilities_->current(ICAP_PHYSICALWIDTH);
    const auto* height = capabilities_->current(ICAP_PHYSICALHEIGHT);
    if (width == nullptr || height == nullptr) {
        return Answer::failed(TWCC_CHECKDEVICEONLINE);  // off-line: no scan area known
    }
    layout = TW_IMAGELAYOUT{};
    std::memcpy(&layout.Frame.Right, &width->items.front(), sizeof layout.Frame.Right);
    std::memcpy(&layout.Frame.Bottom, &height->items.front(), sizeof layout.Frame.Bottom);
    layout.DocumentNumber = layout.PageNumber = layout.FrameNumber = 1;
    return Answer::success();
}

// The file's own name names the device; the default file scans.
bool SaneDataSource::chooseDevice() {
    const std::filesystem::path file(filePath_);
    if (const auto named = decodeFileName(file.filename().string())) {
        device_ = DeviceInfo{named->device, named->vendor, named->model};
        hasNamesake_ = copiesOfTheSameModel(file, *named) > 1;
        return true;
    }
    if (hasDeviceCopiesBeside(file)) {
        return false;
    }
    return chooseDefaultDevice();
}

// The default file, opened by the identity it presented when listed: that device, or the
// device-less entry. A named copy knows its device from its name; an identity the manager did
// not take from a listing of this bridge (another family, no name) says nothing.
bool SaneDataSource::takeListedDevice(const TW_IDENTITY& asked) {
    if (decodeFileName(std::filesystem::path(filePath_).filename().string()) ||
        std::string(asked.ProductFamily, ::strnlen(asked.ProductFamily, kStr32Size)) != "SANE") {
        return false;
    }
    const std::string name(asked.Version.Info, ::strnlen(asked.Version.Info, kStr32Size));
    const std::string vendor(asked.Manufacturer, ::strnlen(asked.Manufacturer, kStr32Size));
    const DeviceInfo noDevice{"", "SANE", kNoDeviceModel};
    if (name.empty()) {
        if (std::string(asked.ProductName, ::strnlen(asked.ProductName, kStr32Size)) !=
            productName(noDevice)) {
            return false;
        }
        device_ = noDevice;
    } else {
        device_ = DeviceInfo{name, vendor, ""};
    }
    identity_ = asked;
    return true;
}

// The first device with a paper sensor, else the first device. A device scan takes seconds over
// SANE's stock configuration, so the library makes one at most while it is loaded: a scan that
// failed is not tried again until the manager loads the library anew.
bool SaneDataSource::chooseDefaultDevice() {
    if (scanned_) {
        return false;
    }
    scanned_ = true;
    SaneLibrary library;
    std::vector<DeviceInfo> devices;
    const SANE_Status status =
        library.status() == SANE_STATUS_GOOD ? library.devices(devices) : library.status();
    if (status != SANE_STATUS_GOOD) {
        logSaneFailure("", "sane_get_devices", status);
        return false;
    }
    for (const auto& candidate : devices) {
        SANE_Status openStatus = SANE_STATUS_GOOD;
        const auto device = SaneDevice::open(candidate.name, openStatus);
        if (device && device->sensorName()) {
            device_ = candidate;
            return true;
        }
        if (!device) {
            logSaneFailure(candidate.name, "sane_open", openStatus);
        }
    }
    device_ = devices.empty() ? DeviceInfo{"", "SANE", kNoDeviceModel} : devices.front();
    return true;
}

std::optional<std::uint32_t> SaneDataSource::readSensor(const std::string& sensor,
                                                        std::uint16_t& conditionCode) {
    bool loaded = false;
    const SANE_Status status = saneDevice_->readSensor(sensor, loaded);
    if (status != SANE_STATUS_GOOD) {
        logSaneFailure(device_->name, "reading " + sensor, status);
        conditionCode = conditionCodeOf(status);
        return std::nullopt;
    }
    return loaded ? 1u : 0u;
}

}  // namespace quorvel_sane
