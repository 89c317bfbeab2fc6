#include "sane/sane_data_source.h"

#include <filesystem>
#include <system_error>

#include "sane/bridge_constants.h"
#include "sane/bridge_log.h"
#include "sane/device_capabilities.h"
#include "sane/sensor_capability.h"
#include "tools/simscanner/windows/source_constants.h"
#include "twain/twain_constants.h"

namespace quorvel_sane {
namespace {

using namespace twain;
using simscanner::windows::DAT_EVENT;
using simscanner::windows::DAT_STATUS;
using simscanner::windows::DAT_USERINTERFACE;
using simscanner::windows::MSG_PROCESSEVENT;
using simscanner::windows::TW_STATUS;
using simscanner::windows::TWCC_BADPROTOCOL;
using simscanner::windows::TWCC_BADVALUE;
using simscanner::windows::TWCC_BUMMER;
using simscanner::windows::TWCC_SEQERROR;
using simscanner::windows::TWCC_SUCCESS;
using simscanner::windows::TWRC_NOTDSEVENT;

// The model of the source the default file presents while SANE lists no device.
constexpr const char* kNoDeviceModel = "no device";

// Capabilities a client can read but not change.
bool isReadOnly(std::uint16_t cap) {
    return cap == CAP_FEEDERLOADED || cap == CAP_PAPERDETECTABLE || cap == CAP_DEVICEONLINE ||
           cap == CAP_UICONTROLLABLE || cap == CAP_QUORVEL_SANESENSOR;
}

bool isWrite(std::uint16_t msg) {
    return msg == MSG_SET || msg == MSG_RESET;
}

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

std::uint16_t SaneDataSource::call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                                   void* data) {
    try {
        return answer(dg, dat, msg, data);
    } catch (...) {
        return fail(TWCC_BUMMER);
    }
}

std::uint16_t SaneDataSource::answer(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                                     void* data) {
    if (data == nullptr) {
        return fail(TWCC_BADVALUE);
    }
    if (dg == DG_CONTROL && dat == DAT_IDENTITY) {
        return identityCall(msg, *static_cast<TW_IDENTITY*>(data));
    }
    if (dg == DG_CONTROL && dat == DAT_STATUS && msg == MSG_GET) {
        return status(data);
    }
    if (dg == DG_CONTROL && dat == DAT_EVENT && msg == MSG_PROCESSEVENT) {
        return TWRC_NOTDSEVENT;  // no window of its own: no event is ever its own
    }
    if (!open_) {
        return fail(TWCC_SEQERROR);
    }
    if (dg == DG_CONTROL && dat == DAT_USERINTERFACE) {
        return fail(TWCC_BADPROTOCOL);  // it watches a feeder; it cannot scan
    }
    if (dg == DG_CONTROL && dat == DAT_CAPABILITY) {
        return capability(msg, *static_cast<TW_CAPABILITY*>(data));
    }
    return fail(TWCC_BADPROTOCOL);
}

std::uint16_t SaneDataSource::identityCall(std::uint16_t msg, TW_IDENTITY& identity) {
    switch (msg) {
        case MSG_GET:
            return describe(identity);
        case MSG_OPENDS:
            return open();
        case MSG_CLOSEDS:
            return close();
        default:
            return fail(TWCC_BADPROTOCOL);
    }
}

// The identity of the device; the manager keeps the Id it assigned.
std::uint16_t SaneDataSource::describe(TW_IDENTITY& identity) {
    if (!identity_) {
        if (!chooseDevice()) {
            return fail(TWCC_NODS);
        }
        simscanner::SourceDescription description;
        description.productName = productName(*device_);
        description.manufacturer = device_->vendor.substr(0, kStr32Size - 1);
        description.productFamily = "SANE";
        description.versionInfo = device_->name.substr(0, kStr32Size - 1);
        identity_ = simscanner::VirtualSource(description).identity();
    }
    const std::uint32_t id = identity.Id;
    identity = *identity_;
    identity.Id = id;
    return TWRC_SUCCESS;
}

// 1. not open yet; 2. the device; 3. sane_init; 4. sane_open; 5. its sensor and capabilities.
std::uint16_t SaneDataSource::open() {
    if (open_) {
        return fail(TWCC_SEQERROR);
    }
    if (!device_ && !chooseDevice()) {
        return fail(TWCC_NODS);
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
    sensor_ = device->sensorName();
    capabilities_ =
        std::make_unique<simscanner::VirtualSource>(describeDevice(*device, *device_, sensor_));
    if (sensor_) {
        capabilities_->setLiveCapability(CAP_FEEDERLOADED,
                                         {TWTY_BOOL, [this] { return readSensor(); }});
    }
    library_ = std::move(library);
    saneDevice_ = std::move(device);
    open_ = true;
    return TWRC_SUCCESS;
}

// Off-line: no SANE call until the next MSG_OPENDS; the failure that led here goes to the log.
std::uint16_t SaneDataSource::openOffline(const std::string& what, SANE_Status status) {
    if (!what.empty()) {
        logSaneFailure(device_->name, what, status);
    }
    simscanner::SourceDescription description;
    description.productName = productName(*device_);
    description.capabilities[CAP_DEVICEONLINE] = simscanner::oneValue(TWTY_BOOL, 0);
    sensor_.reset();
    capabilities_ = std::make_unique<simscanner::VirtualSource>(description);
    open_ = true;
    return TWRC_SUCCESS;
}

// The device is closed before the library ends.
std::uint16_t SaneDataSource::close() {
    if (!open_) {
        return fail(TWCC_SEQERROR);
    }
    capabilities_.reset();
    saneDevice_.reset();
    library_.reset();
    open_ = false;
    return TWRC_SUCCESS;
}

// The condition of the latest failure, which the report clears.
std::uint16_t SaneDataSource::status(void* data) {
    *static_cast<TW_STATUS*>(data) = TW_STATUS{conditionCode_, 0};
    conditionCode_ = TWCC_SUCCESS;
    return TWRC_SUCCESS;
}

// Read-only capabilities refuse to change; everything else is the virtual source's answer, with
// the condition code a failure calls for.
std::uint16_t SaneDataSource::capability(std::uint16_t msg, TW_CAPABILITY& request) {
    if (isWrite(msg) && isReadOnly(request.Cap)) {
        return fail(TWCC_CAPBADOPERATION);
    }
    if (!saneDevice_ && request.Cap == CAP_FEEDERLOADED) {
        request.hContainer = nullptr;
        return fail(TWCC_CHECKDEVICEONLINE);
    }
    sensorFailure_.reset();
    const std::uint16_t returnCode =
        capabilities_->handle(DG_CONTROL, DAT_CAPABILITY, msg, &request);
    if (returnCode == TWRC_SUCCESS) {
        return returnCode;
    }
    if (sensorFailure_) {
        return fail(conditionCodeOf(*sensorFailure_));
    }
    const bool known = capabilities_->description().capabilities.contains(request.Cap) ||
                       (request.Cap == CAP_FEEDERLOADED && sensor_);
    return fail(known ? TWCC_BADVALUE : TWCC_CAPUNSUPPORTED);
}

std::uint16_t SaneDataSource::fail(std::uint16_t conditionCode) {
    conditionCode_ = conditionCode;
    return TWRC_FAILURE;
}

std::uint16_t SaneDataSource::failSane(const std::string& what, SANE_Status status) {
    logSaneFailure(device_ ? device_->name : std::string(), what, status);
    return fail(conditionCodeOf(status));
}

// The file's own name names the device; the default file scans.
bool SaneDataSource::chooseDevice() {
    const std::filesystem::path file(filePath_);
    if (const auto named = decodeFileName(file.filename().string())) {
        device_ = DeviceInfo{named->device, named->vendor, named->model};
        return true;
    }
    if (hasDeviceCopiesBeside(file)) {
        return false;
    }
    return chooseDefaultDevice();
}

// The first device with a paper sensor, else the first device.
bool SaneDataSource::chooseDefaultDevice() {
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

std::optional<std::uint32_t> SaneDataSource::readSensor() {
    bool loaded = false;
    const SANE_Status status = saneDevice_->readSensor(*sensor_, loaded);
    if (status != SANE_STATUS_GOOD) {
        logSaneFailure(device_->name, "reading " + *sensor_, status);
        sensorFailure_ = status;
        return std::nullopt;
    }
    return loaded ? 1u : 0u;
}

}  // namespace quorvel_sane
