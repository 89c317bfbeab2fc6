/*
 * Answers the calls aimed at one simulated source. answer routes DG_CONTROL / DAT_CAPABILITY and
 * DG_IMAGE / DAT_IMAGELAYOUT by message and refuses anything else, or null data. Capability reads
 * and writes, and image layout calls, first run their fault through actBeforeAnswering. Its return
 * code can end the call before the capability table or the layout is touched. Other capability
 * messages go straight to the source layer's answerCapability. After construction the only state
 * that changes is the table and the working image layout; handle just drops the condition code
 * from answer.
 */
#include "tools/simscanner/virtual_source.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "source/source_identity.h"
#include "tools/simscanner/container_codec.h"
#include "tools/simscanner/twain_names.h"
#include "twain/twain_constants.h"

namespace simscanner {
namespace {

using namespace twain;
using twain_source::Answer;
using twain_source::Refusal;

// MSG_RESET is not counted as a read here: capability sends it with MSG_SET to writeCapability, so
// its fault comes from the set faults.
bool isRead(std::uint16_t msg) {
    return msg == MSG_GET || msg == MSG_GETCURRENT || msg == MSG_GETDEFAULT;
}

// Hands `value` over in a new container, lying about it where the fault says so.
Answer sendContainer(const CapabilityValue& value, const CallFault& fault, TW_CAPABILITY& request) {
    // The bytes are encoded from the true value first and the fault's numbers are written over
    // them afterwards. The item count is touched only for arrays and enumerations, and the current
    // index only for enumerations, since the other kinds have no such field.
    Bytes bytes = encodeContainer(value);
    const bool hasList = value.conType == TWON_ARRAY || value.conType == TWON_ENUMERATION;
    if (fault.numItems && hasList) {
        overwriteNumItems(bytes, *fault.numItems);
    }
    if (fault.currentIndex && value.conType == TWON_ENUMERATION) {
        overwriteCurrentIndex(bytes, *fault.currentIndex);
    }
    platform::GlobalHandle container = copyToGlobalMemory(bytes);
    // When the global copy cannot be made, the request keeps its old ConType and the call is
    // refused as out of memory; ConType and hContainer are set only once a container exists.
    if (container == nullptr) {
        return Answer::refused(Refusal::NoMemory);
    }
    request.ConType = value.conType;
    request.hContainer = container;
    return Answer::success();
}

}  // namespace

// The table starts from the configured capabilities and the working layout from the configured
// one, which MSG_RESET and MSG_GETDEFAULT later return to.
VirtualSource::VirtualSource(SourceDescription description)
    : description_(std::move(description)),
      table_(description_.capabilities),
      imageLayout_(description_.imageLayout) {
    // With a paper file, CAP_FEEDERLOADED reads 1 while that file exists and 0 otherwise, checked
    // at every read. A filesystem error lands in the ignored error_code and counts as absent, so
    // the check does not throw.
    if (!description_.paperFile.empty()) {
        setLiveCapability(CAP_FEEDERLOADED,
                          {TWTY_BOOL, [file = description_.paperFile](std::uint16_t&) {
                               std::error_code ignored;
                               return std::optional<std::uint32_t>(
                                   std::filesystem::exists(file, ignored) ? 1 : 0);
                           }});
    }
}

void VirtualSource::setLiveCapability(std::uint16_t cap, LiveCapability live) {
    table_.setLive(cap, std::move(live));
}

TW_IDENTITY VirtualSource::identity() const {
    return twain_source::sourceIdentity({description_.productName, description_.manufacturer,
                                         description_.productFamily, description_.versionMajor,
                                         description_.versionMinor, description_.versionInfo});
}

std::uint16_t VirtualSource::handle(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                                    void* data) {
    // Only the Answer's return code leaves here; the condition code of a refusal is dropped.
    return answer(dg, dat, msg, data).returnCode;
}

Answer VirtualSource::answer(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data) {
    // Null data is refused before any fault acts, so no fault's delay, crash or throw fires for
    // such a call.
    if (data == nullptr) {
        return Answer::refused(Refusal::NoData);
    }
    if (dg == DG_CONTROL && dat == DAT_CAPABILITY) {
        return capability(msg, *static_cast<TW_CAPABILITY*>(data));
    }
    if (dg == DG_IMAGE && dat == DAT_IMAGELAYOUT) {
        return imageLayout(msg, *static_cast<TW_IMAGELAYOUT*>(data));
    }
    return Answer::refused(Refusal::UnknownCall);
}

Answer VirtualSource::capability(std::uint16_t msg, TW_CAPABILITY& request) {
    if (isRead(msg)) {
        return readCapability(msg, request);
    }
    if (msg == MSG_SET || msg == MSG_RESET) {
        return writeCapability(msg, request);
    }
    // Any other capability message reaches the table without a fault being consulted.
    return twain_source::answerCapability(table_, msg, request);
}

// 1. fault: once markers, delay, unmasking, crash, hang, throw, return code, no container; 2. the
// table's answer, its live value read now; 3. the container, with the fault's lies.
Answer VirtualSource::readCapability(std::uint16_t msg, TW_CAPABILITY& request) {
    // Cleared first, so that every early return, fault or refusal alike, hands back no stale
    // handle the caller could take as its own.
    request.hContainer = nullptr;
    const CallFault fault = actBeforeAnswering(readFault(request.Cap), callName(msg, request.Cap));
    if (fault.returnCode) {
        return faultAnswer(*fault.returnCode);
    }
    // The call succeeds but hContainer stays null; ConType is still filled in when the table has a
    // current value, so the caller sees a kind with nothing behind it.
    if (fault.noContainer) {
        if (const CapabilityValue* value = table_.current(request.Cap)) {
            request.ConType = value->conType;
        }
        return Answer::success();
    }
    const twain_source::CapabilityResult result = table_.read(msg, request.Cap);
    if (!result.answer.succeeded()) {
        return result.answer;
    }
    return sendContainer(*result.container, fault, request);
}

Answer VirtualSource::writeCapability(std::uint16_t msg, TW_CAPABILITY& request) {
    const CallFault fault = actBeforeAnswering(writeFault(request.Cap), callName(msg, request.Cap));
    if (fault.returnCode) {
        // On a fault, a MSG_SET request keeps the caller's own container; only MSG_RESET has its
        // handle cleared.
        if (msg == MSG_RESET) {
            request.hContainer = nullptr;
        }
        return faultAnswer(*fault.returnCode);
    }
    return twain_source::answerCapability(table_, msg, request);
}

Answer VirtualSource::imageLayout(std::uint16_t msg, TW_IMAGELAYOUT& layout) {
    const bool read = isRead(msg);
    // Only the five layout messages get as far as a fault; anything else is refused first.
    if (!read && msg != MSG_SET && msg != MSG_RESET) {
        return Answer::refused(Refusal::UnknownCall);
    }
    const CallFault fault = actBeforeAnswering(
        read ? description_.imageLayoutGetFault : description_.imageLayoutSetFault,
        messageName(msg) + " of DAT_IMAGELAYOUT from " + description_.productName);
    if (fault.returnCode) {
        return faultAnswer(*fault.returnCode);
    }
    // MSG_SET stores the caller's layout as given, and MSG_RESET restores the configured one. Then
    // every accepted message writes a layout back: the configured one for MSG_GETDEFAULT,
    // otherwise the working one, so a MSG_SET echoes what it stored.
    if (msg == MSG_SET) {
        imageLayout_ = layout;
    } else if (msg == MSG_RESET) {
        imageLayout_ = description_.imageLayout;
    }
    layout = msg == MSG_GETDEFAULT ? description_.imageLayout : imageLayout_;
    return Answer::success();
}

// The fault for every read, overlaid with this capability's own fault where one is configured;
// merge decides which parts of the own fault override.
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

// Names the call in the fault's actions; an unknown capability shows as its number, such as
// 0x8001.
std::string VirtualSource::callName(std::uint16_t msg, std::uint16_t cap) const {
    return messageName(msg) + " of " + capabilityName(cap) + " from " + description_.productName;
}

}  // namespace simscanner
