#include "tools/simscanner/virtual_source.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tools/simscanner/container_codec.h"
#include "tools/simscanner/twain_names.h"
#include "twain/twain_constants.h"

namespace simscanner {
namespace {

using namespace twain;

void copyText(char (&field)[kStr32Size], const std::string& text) {
    std::fill(std::begin(field), std::end(field), '\0');
    std::copy_n(text.begin(), std::min(text.size(), kStr32Size - 1), field);
}

bool isRead(std::uint16_t msg) {
    return msg == MSG_GET || msg == MSG_GETCURRENT || msg == MSG_GETDEFAULT;
}

// Hands `value` over in a new container, lying about it where the fault says so.
std::uint16_t sendContainer(const CapabilityValue& value, const CallFault& fault,
                            TW_CAPABILITY& request) {
    Bytes bytes = encodeContainer(value);
    const bool hasList = value.conType == TWON_ARRAY || value.conType == TWON_ENUMERATION;
    if (fault.numItems && hasList) {
        overwriteNumItems(bytes, *fault.numItems);
    }
    if (fault.currentIndex && value.conType == TWON_ENUMERATION) {
        overwriteCurrentIndex(bytes, *fault.currentIndex);
    }
    platform::GlobalHandle container = copyToGlobalMemory(bytes);
    if (container == nullptr) {
        return TWRC_FAILURE;
    }
    request.ConType = value.conType;
    request.hContainer = container;
    return TWRC_SUCCESS;
}

}  // namespace

VirtualSource::VirtualSource(SourceDescription description)
    : description_(std::move(description)),
      values_(description_.capabilities),
      imageLayout_(description_.imageLayout) {}

TW_IDENTITY VirtualSource::identity() const {
    TW_IDENTITY identity{};
    identity.Version.MajorNum = description_.versionMajor;
    identity.Version.MinorNum = description_.versionMinor;
    identity.Version.Language = TWLG_USERLOCALE;
    identity.Version.Country = TWCY_USA;
    copyText(identity.Version.Info, description_.versionInfo);
    identity.ProtocolMajor = 1;
    identity.ProtocolMinor = 9;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    copyText(identity.Manufacturer, description_.manufacturer);
    copyText(identity.ProductFamily, description_.productFamily);
    copyText(identity.ProductName, description_.productName);
    return identity;
}

std::uint16_t VirtualSource::handle(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                                    void* data) {
    if (data == nullptr) {
        return TWRC_FAILURE;
    }
    if (dg == DG_CONTROL && dat == DAT_CAPABILITY) {
        return capability(msg, *static_cast<TW_CAPABILITY*>(data));
    }
    if (dg == DG_IMAGE && dat == DAT_IMAGELAYOUT) {
        return imageLayout(msg, *static_cast<TW_IMAGELAYOUT*>(data));
    }
    return TWRC_FAILURE;
}

std::uint16_t VirtualSource::capability(std::uint16_t msg, TW_CAPABILITY& request) {
    if (isRead(msg)) {
        return readCapability(msg, request);
    }
    if (msg == MSG_SET) {
        return setCapability(request);
    }
    if (msg == MSG_RESET) {
        return resetCapability(request);
    }
    return TWRC_FAILURE;
}

// 1. fault: delay, throw, return code, no container; 2. the paper file; 3. the container asked
// for, with the fault's lies.
std::uint16_t VirtualSource::readCapability(std::uint16_t msg, TW_CAPABILITY& request) {
    request.hContainer = nullptr;
    const CallFault fault = actBeforeAnswering(readFault(request.Cap), callName(msg, request.Cap));
    if (fault.returnCode) {
        return *fault.returnCode;
    }
    const auto found = values_.find(request.Cap);
    if (fault.noContainer) {
        if (found != values_.end()) {
            request.ConType = found->second.conType;
        }
        return TWRC_SUCCESS;
    }
    followPaper(request.Cap);
    const auto value = values_.find(request.Cap);
    if (value == values_.end()) {
        return TWRC_FAILURE;
    }
    std::optional<CapabilityValue> answer = value->second;
    if (msg == MSG_GETCURRENT) {
        answer = currentAsOneValue(value->second);
    } else if (msg == MSG_GETDEFAULT) {
        const auto configured = description_.capabilities.find(request.Cap);
        answer = configured == description_.capabilities.end()
                     ? currentAsOneValue(value->second)
                     : defaultAsOneValue(configured->second);
    }
    return answer ? sendContainer(*answer, fault, request) : TWRC_FAILURE;
}

// A one-value sets the current value; any other container replaces the capability's own.
std::uint16_t VirtualSource::setCapability(TW_CAPABILITY& request) {
    const CallFault fault =
        actBeforeAnswering(writeFault(request.Cap), callName(MSG_SET, request.Cap));
    if (fault.returnCode) {
        return *fault.returnCode;
    }
    const auto value = values_.find(request.Cap);
    if (value == values_.end()) {
        return TWRC_FAILURE;
    }
    const auto sent =
        decodeContainer(request.ConType, copyFromGlobalMemory(request.ConType, request.hContainer));
    if (!sent) {
        return TWRC_FAILURE;
    }
    if (sent->conType == TWON_ONEVALUE) {
        return setCurrentItem(value->second, sent->items.front()) ? TWRC_SUCCESS : TWRC_FAILURE;
    }
    value->second = *sent;
    return TWRC_SUCCESS;
}

std::uint16_t VirtualSource::resetCapability(TW_CAPABILITY& request) {
    request.hContainer = nullptr;
    const CallFault fault =
        actBeforeAnswering(writeFault(request.Cap), callName(MSG_RESET, request.Cap));
    if (fault.returnCode) {
        return *fault.returnCode;
    }
    const auto configured = description_.capabilities.find(request.Cap);
    if (configured == description_.capabilities.end()) {
        return TWRC_FAILURE;
    }
    values_[request.Cap] = configured->second;
    return sendContainer(configured->second, CallFault{}, request);
}

std::uint16_t VirtualSource::imageLayout(std::uint16_t msg, TW_IMAGELAYOUT& layout) {
    const bool read = isRead(msg);
    if (!read && msg != MSG_SET && msg != MSG_RESET) {
        return TWRC_FAILURE;
    }
    const CallFault fault = actBeforeAnswering(
        read ? description_.imageLayoutGetFault : description_.imageLayoutSetFault,
        messageName(msg) + " of DAT_IMAGELAYOUT from " + description_.productName);
    if (fault.returnCode) {
        return *fault.returnCode;
    }
    if (msg == MSG_SET) {
        imageLayout_ = layout;
    } else if (msg == MSG_RESET) {
        imageLayout_ = description_.imageLayout;
    }
    layout = msg == MSG_GETDEFAULT ? description_.imageLayout : imageLayout_;
    return TWRC_SUCCESS;
}

CallFault VirtualSource::readFault(std::uint16_t cap) const {
    CallFault fault = description_.everyGetFault;
    if (const auto own = description_.getFaults.find(cap); own != description_.getFaults.end()) {
        fault.merge(own->second);
    }
    return fault;
}

CallFault VirtualSource::writeFault(std::uint16_t cap) const {
    CallFault fault = description_.everySetFault;
    if (const auto own = description_.setFaults.find(cap); own != description_.setFaults.end()) {
        fault.merge(own->second);
    }
    return fault;
}

std::string VirtualSource::callName(std::uint16_t msg, std::uint16_t cap) const {
    return messageName(msg) + " of " + capabilityName(cap) + " from " + description_.productName;
}

// CAP_FEEDERLOADED of a source with a paper file is TRUE exactly while the file exists. An
// unconfigured capability becomes a boolean one-value; a configured one keeps its container
// and takes the value as its current one where it can.
void VirtualSource::followPaper(std::uint16_t cap) {
    if (cap != CAP_FEEDERLOADED || description_.paperFile.empty()) {
        return;
    }
    std::error_code ignored;
    const std::uint32_t loaded = std::filesystem::exists(description_.paperFile, ignored) ? 1 : 0;
    const auto value = values_.find(cap);
    if (value == values_.end()) {
        values_.emplace(cap, oneValue(TWTY_BOOL, loaded));
    } else {
        setCurrentItem(value->second, loaded);
    }
}

}  // namespace simscanner
