/*
 * Counts the SaneLibrary objects that share SANE's process-wide state, so that only the first
 * calls sane_init and only the last calls sane_exit. SaneDevice owns one sane_open handle and
 * closes it when destroyed. It finds options by name and type, scanning up to the count held in
 * option 0, and reads one-word and string values through sane_control_option.
 */
#include "sane/sane_session.h"

#include <cstring>
#include <mutex>

namespace quorvel_sane {
namespace {

// Held across the zero check, sane_init and the increment, and across the decrement and sane_exit,
// so two sources starting or ending at once cannot both init or exit.
std::mutex usersLock;
int users = 0;  // SaneLibrary objects alive that initialised SANE or found it initialised

}  // namespace

SaneLibrary::SaneLibrary() {
    const std::lock_guard<std::mutex> lock(usersLock);
    // Starts as GOOD so that an object finding users above zero joins without calling sane_init
    // again.
    status_ = SANE_STATUS_GOOD;
    if (users == 0) {
        SANE_Int version = 0;
        status_ = sane_init(&version, nullptr);
    }
    // Only a successful object counts itself; a failed sane_init leaves users at 0, so the next
    // SaneLibrary tries sane_init again.
    if (status_ == SANE_STATUS_GOOD) {
        ++users;
    }
}

SaneLibrary::~SaneLibrary() {
    // A failed object never counted itself, so it must neither decrement nor call sane_exit.
    if (status_ != SANE_STATUS_GOOD) {
        return;
    }
    const std::lock_guard<std::mutex> lock(usersLock);
    // E.g. with two sources alive users is 2: the first destroyed leaves 1 and SANE running; the
    // second brings it to 0 and ends SANE.
    if (--users == 0) {
        sane_exit();
    }
}

SANE_Status SaneLibrary::devices(std::vector<DeviceInfo>& found) const {
    found.clear();
    const SANE_Device** list = nullptr;
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    // A GOOD status with a null list comes back as success with no devices.
    if (status != SANE_STATUS_GOOD || list == nullptr) {
        return status;
    }
    for (; *list != nullptr; ++list) {
        const SANE_Device& device = **list;
        // Entries without a name cannot be opened and are dropped; a null vendor or model becomes
        // an empty string.
        if (device.name == nullptr) {
            continue;
        }
        found.push_back({device.name, device.vendor != nullptr ? device.vendor : "",
                         device.model != nullptr ? device.model : ""});
    }
    return status;
}

std::unique_ptr<SaneDevice> SaneDevice::open(const std::string& name, SANE_Status& status) {
    SANE_Handle handle = nullptr;
    status = sane_open(name.c_str(), &handle);
    if (status != SANE_STATUS_GOOD) {
        return nullptr;
    }
    // A GOOD open without a handle is turned into SANE_STATUS_INVAL, so a null result always comes
    // with a failing status.
    if (handle == nullptr) {
        status = SANE_STATUS_INVAL;
        return nullptr;
    }
    return std::unique_ptr<SaneDevice>(new SaneDevice(handle));
}

SaneDevice::~SaneDevice() {
    sane_close(handle_);
}

std::optional<std::string> SaneDevice::sensorName() const {
    // The order of kSensorNames decides: a device offering both "adf-loaded" and "page-loaded"
    // gets "page-loaded".
    for (const char* name : kSensorNames) {
        if (findOption(name, SANE_TYPE_BOOL)) {
            return std::string(name);
        }
    }
    return std::nullopt;
}

SANE_Status SaneDevice::readSensor(const std::string& name, bool& loaded) const {
    const auto index = findOption(name, SANE_TYPE_BOOL);
    if (!index) {
        return SANE_STATUS_UNSUPPORTED;
    }
    SANE_Word value = SANE_FALSE;
    const SANE_Status status = readWord(*index, value);
    // On a failed read loaded is false, and the status tells the caller the value is not real.
    loaded = status == SANE_STATUS_GOOD && value != SANE_FALSE;
    return status;
}

// Option 0 holds the number of options, itself included.
SANE_Int SaneDevice::optionCount() const {
    SANE_Word count = 0;
    const SANE_Option_Descriptor* first = descriptor(0);
    // If option 0 is missing, not an integer or unreadable, the count is 0, so findOption finds
    // nothing.
    if (first == nullptr || first->type != SANE_TYPE_INT ||
        readWord(0, count) != SANE_STATUS_GOOD) {
        return 0;
    }
    return count;
}

// A boolean sensor must be one the backend detects and a single word, whatever its position.
std::optional<SANE_Int> SaneDevice::findOption(const std::string& name,
                                               SANE_Value_Type type) const {
    const SANE_Int count = optionCount();
    // Starts at 1 to skip the count option itself; a count of 5 searches indexes 1 to 4.
    for (SANE_Int index = 1; index < count; ++index) {
        const SANE_Option_Descriptor* option = descriptor(index);
        if (option == nullptr || option->name == nullptr || name != option->name ||
            option->type != type) {
            continue;
        }
        if (type == SANE_TYPE_BOOL &&
            (option->size != sizeof(SANE_Word) || (option->cap & SANE_CAP_SOFT_DETECT) == 0)) {
            continue;
        }
        return index;
    }
    return std::nullopt;
}

const SANE_Option_Descriptor* SaneDevice::descriptor(SANE_Int index) const {
    return sane_get_option_descriptor(handle_, index);
}

SANE_Status SaneDevice::readWord(SANE_Int index, SANE_Word& value) const {
    const SANE_Option_Descriptor* option = descriptor(index);
    // value holds exactly one word, so options of any other size are refused before the call.
    if (option == nullptr || option->size != sizeof(SANE_Word)) {
        return SANE_STATUS_INVAL;
    }
    return sane_control_option(handle_, index, SANE_ACTION_GET_VALUE, &value, nullptr);
}

SANE_Status SaneDevice::readString(SANE_Int index, std::string& value) const {
    const SANE_Option_Descriptor* option = descriptor(index);
    if (option == nullptr || option->type != SANE_TYPE_STRING || option->size <= 0) {
        return SANE_STATUS_INVAL;
    }
    // One byte more than the option's size, so the text always ends inside the buffer.
    std::vector<char> buffer(static_cast<std::size_t>(option->size) + 1, '\0');
    const SANE_Status status =
        sane_control_option(handle_, index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr);
    if (status == SANE_STATUS_GOOD) {
        // The text stops at the first NUL; on failure value keeps what it held.
        value.assign(buffer.data(), ::strnlen(buffer.data(), buffer.size()));
    }
    return status;
}

}  // namespace quorvel_sane
