// A SANE backend of the tests' own, "quorveltest", loaded by the real libsane's dll backend from
// a test dll.conf. It is scripted through files in the folder named by QUORVEL_FAKE_SANE:
//
//   devices          one line per device: NAME|VENDOR|MODEL|SENSOR[|broken]
//                    SENSOR is the paper sensor option's name, or "none"; "broken" makes every
//                    read of the sensor fail with SANE_STATUS_IO_ERROR. The file is read again at
//                    every call, so a device whose line goes away is unplugged: it is no longer
//                    listed, sane_open fails, and an open handle's reads fail.
//   paper-NAME       while it exists, the device's sensor reads TRUE
//   calls            the backend appends one line per entry point called ("init", "get_devices",
//                    "open NAME", "close NAME", "read SENSOR of NAME", "exit")

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ScriptedDevice {
    std::string name;
    std::string vendor;
    std::string model;
    std::string sensor;  // "none" for no sensor
    bool broken = false;
};

std::string folder() {
    const char* value = std::getenv("QUORVEL_FAKE_SANE");
    return value != nullptr ? value : "";
}

void logCall(const std::string& line) {
    std::ofstream(folder() + "/calls", std::ios::app) << line << "\n";
}

std::vector<ScriptedDevice> scriptedDevices() {
    std::vector<ScriptedDevice> devices;
    std::ifstream file(folder() + "/devices");
    std::string line;
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::stringstream parts(line);
        for (std::string field; std::getline(parts, field, '|');) {
            fields.push_back(field);
        }
        if (fields.size() >= 4) {
            devices.push_back({fields[0], fields[1], fields[2], fields[3],
                               fields.size() >= 5 && fields[4] == "broken"});
        }
    }
    return devices;
}

std::unique_ptr<ScriptedDevice> findDevice(const std::string& name) {
    for (auto& device : scriptedDevices()) {
        if (device.name == name) {
            return std::make_unique<ScriptedDevice>(device);
        }
    }
    return nullptr;
}

SANE_String_Const kModes[] = {"Lineart", "Gray", "Color", nullptr};
SANE_String_Const kSources[] = {"Flatbed", "ADF", nullptr};
const SANE_Range kResolutions = {75, 600, 1};

enum Option { kCount, kMode, kResolution, kSource, kSensor, kOptionCount };

struct Handle {
    std::string name;
    std::string sensor;
    SANE_Option_Descriptor options[kOptionCount];
};

SANE_Option_Descriptor describe(const char* name, SANE_Value_Type type, SANE_Int size,
                                SANE_Int cap) {
    SANE_Option_Descriptor option{};
    option.name = name;
    option.title = name;
    option.desc = name;
    option.type = type;
    option.unit = SANE_UNIT_NONE;
    option.size = size;
    option.cap = cap;
    option.constraint_type = SANE_CONSTRAINT_NONE;
    return option;
}

// The devices handed out by the latest sane_get_devices, kept until the next one or exit.
std::vector<ScriptedDevice> listed;
std::vector<SANE_Device> listedRecords;
std::vector<const SANE_Device*> listedPointers;

void forgetListed() {
    listedPointers.clear();
    listedRecords.clear();
    listed.clear();
}

}  // namespace

extern "C" {

SANE_Status sane_quorveltest_init(SANE_Int* version, SANE_Auth_Callback) {
    logCall("init");
    if (version != nullptr) {
        *version = SANE_VERSION_CODE(1, 0, 0);
    }
    return SANE_STATUS_GOOD;
}

void sane_quorveltest_exit() {
    logCall("exit");
    forgetListed();
}

SANE_Status sane_quorveltest_get_devices(const SANE_Device*** list, SANE_Bool) {
    logCall("get_devices");
    forgetListed();
    listed = scriptedDevices();
    for (const auto& device : listed) {
        listedRecords.push_back(
            {device.name.c_str(), device.vendor.c_str(), device.model.c_str(), "sheetfed scanner"});
    }
    for (const auto& record : listedRecords) {
        listedPointers.push_back(&record);
    }
    listedPointers.push_back(nullptr);
    *list = listedPointers.data();
    return SANE_STATUS_GOOD;
}

SANE_Status sane_quorveltest_open(SANE_String_Const name, SANE_Handle* handle) {
    logCall(std::string("open ") + name);
    const auto device = findDevice(name);
    if (!device) {
        return SANE_STATUS_INVAL;
    }
    auto* opened = new Handle{device->name, device->sensor, {}};
    const SANE_Int word = sizeof(SANE_Word);
    opened->options[kCount] = describe("", SANE_TYPE_INT, word, SANE_CAP_SOFT_DETECT);
    opened->options[kMode] = describe(SANE_NAME_SCAN_MODE, SANE_TYPE_STRING, 16,
                                      SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT);
    opened->options[kMode].constraint_type = SANE_CONSTRAINT_STRING_LIST;
    opened->options[kMode].constraint.string_list = kModes;
    opened->options[kResolution] = describe(SANE_NAME_SCAN_RESOLUTION, SANE_TYPE_INT, word,
                                            SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT);
    opened->options[kResolution].constraint_type = SANE_CONSTRAINT_RANGE;
    opened->options[kResolution].constraint.range = &kResolutions;
    opened->options[kSource] = describe(SANE_NAME_SCAN_SOURCE, SANE_TYPE_STRING, 16,
                                        SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT);
    opened->options[kSource].constraint_type = SANE_CONSTRAINT_STRING_LIST;
    opened->options[kSource].constraint.string_list = kSources;
    // Without a sensor the option is a button of another name the bridge must not take.
    const bool hasSensor = opened->sensor != "none";
    opened->options[kSensor] = describe(hasSensor ? opened->sensor.c_str() : "scan", SANE_TYPE_BOOL,
                                        word, SANE_CAP_HARD_SELECT | SANE_CAP_SOFT_DETECT);
    *handle = opened;
    return SANE_STATUS_GOOD;
}

void sane_quorveltest_close(SANE_Handle handle) {
    auto* opened = static_cast<Handle*>(handle);
    logCall("close " + opened->name);
    delete opened;
}

const SANE_Option_Descriptor* sane_quorveltest_get_option_descriptor(SANE_Handle handle,
                                                                     SANE_Int option) {
    if (option < 0 || option >= kOptionCount) {
        return nullptr;
    }
    return &static_cast<Handle*>(handle)->options[option];
}

SANE_Status sane_quorveltest_control_option(SANE_Handle handle, SANE_Int option, SANE_Action action,
                                            void* value, SANE_Int* info) {
    auto* opened = static_cast<Handle*>(handle);
    if (info != nullptr) {
        *info = 0;
    }
    if (action != SANE_ACTION_GET_VALUE || value == nullptr) {
        return SANE_STATUS_UNSUPPORTED;
    }
    switch (option) {
        case kCount:
            *static_cast<SANE_Word*>(value) = kOptionCount;
            return SANE_STATUS_GOOD;
        case kMode:
            std::strcpy(static_cast<char*>(value), "Gray");
            return SANE_STATUS_GOOD;
        case kResolution:
            *static_cast<SANE_Word*>(value) = 300;
            return SANE_STATUS_GOOD;
        case kSource:
            std::strcpy(static_cast<char*>(value), "ADF");
            return SANE_STATUS_GOOD;
        case kSensor: {
            logCall("read " + opened->sensor + " of " + opened->name);
            const auto device = findDevice(opened->name);
            if (!device || device->broken) {
                return SANE_STATUS_IO_ERROR;
            }
            const bool paper = std::filesystem::exists(folder() + "/paper-" + opened->name);
            *static_cast<SANE_Word*>(value) = paper ? SANE_TRUE : SANE_FALSE;
            return SANE_STATUS_GOOD;
        }
        default:
            return SANE_STATUS_INVAL;
    }
}

SANE_Status sane_quorveltest_get_parameters(SANE_Handle, SANE_Parameters*) {
    return SANE_STATUS_UNSUPPORTED;
}
SANE_Status sane_quorveltest_start(SANE_Handle) {
    return SANE_STATUS_UNSUPPORTED;
}
SANE_Status sane_quorveltest_read(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int* length) {
    if (length != nullptr) {
        *length = 0;
    }
    return SANE_STATUS_EOF;
}
void sane_quorveltest_cancel(SANE_Handle) {}
SANE_Status sane_quorveltest_set_io_mode(SANE_Handle, SANE_Bool) {
    return SANE_STATUS_UNSUPPORTED;
}
SANE_Status sane_quorveltest_get_select_fd(SANE_Handle, SANE_Int*) {
    return SANE_STATUS_UNSUPPORTED;
}

}  // extern "C"
