/*
 * Keeps three views of a source's capabilities: configured_ holds the values it was built with,
 * which are the defaults for MSG_GETDEFAULT and MSG_RESET; values_ holds the current values and
 * starts as a copy; live_ holds readers that refresh a value from the device at every read.
 * answerCapability decodes the caller's container, dispatches to read, set, reset or querySupport,
 * and copies any result into global memory. readOnly_ blocks MSG_SET and MSG_RESET, and an
 * unconfigured CAP_SUPPORTEDCAPS is built from the other maps on each read.
 */
#include "source/capability_table.h"

#include "source/container_check.h"
#include "source/container_codec.h"

namespace twain_source {
namespace {

using namespace twain;

bool isRead(std::uint16_t msg) {
    return msg == MSG_GET || msg == MSG_GETCURRENT || msg == MSG_GETDEFAULT;
}

CapabilityResult refused(Refusal refusal) {
    return {Answer::refused(refusal), std::nullopt};
}

}  // namespace

// values_ copies configured_ after configured_ has taken the map, so configured_ must be
// initialised first.
CapabilityTable::CapabilityTable(std::map<std::uint16_t, CapabilityValue> configured)
    : configured_(std::move(configured)), values_(configured_) {}

void CapabilityTable::setLive(std::uint16_t cap, LiveCapability live) {
    // A second call for the same cap replaces the earlier reader.
    live_[cap] = std::move(live);
}

void CapabilityTable::setReadOnly(std::uint16_t cap) {
    readOnly_.insert(cap);
}

bool CapabilityTable::supports(std::uint16_t cap) const {
    // A live capability is supported before its first read puts it in values_.
    return cap == CAP_SUPPORTEDCAPS || values_.contains(cap) || live_.contains(cap);
}

bool CapabilityTable::isReadOnly(std::uint16_t cap) const {
    // An unconfigured CAP_SUPPORTEDCAPS is computed and so cannot be set; a configured one is an
    // ordinary value.
    return readOnly_.contains(cap) || (cap == CAP_SUPPORTEDCAPS && !configured_.contains(cap));
}

CapabilityValue CapabilityTable::supportedCaps() const {
    // The set sorts the list and drops duplicates, so a cap found in both values_ and live_ is
    // listed once.
    std::set<std::uint16_t> caps{CAP_SUPPORTEDCAPS};
    for (const auto& [cap, value] : values_) {
        caps.insert(cap);
    }
    for (const auto& [cap, live] : live_) {
        caps.insert(cap);
    }
    CapabilityValue list;
    list.conType = TWON_ARRAY;
    list.itemType = TWTY_UINT16;
    list.items.assign(caps.begin(), caps.end());
    return list;
}

const CapabilityValue* CapabilityTable::current(std::uint16_t cap) const {
    const auto value = values_.find(cap);
    return value == values_.end() ? nullptr : &value->second;
}

CapabilityResult CapabilityTable::read(std::uint16_t msg, std::uint16_t cap) {
    if (!supports(cap)) {
        return refused(Refusal::UnsupportedCapability);
    }
    if (cap == CAP_SUPPORTEDCAPS && !values_.contains(cap)) {
        return {Answer::success(), supportedCaps()};
    }
    // A failed live read answers with the reader's own condition code and no container.
    if (const auto failure = followLiveValue(cap)) {
        return {*failure, std::nullopt};
    }
    // Cannot throw: the cap was either already in values_ or is live, and its successful read has
    // just put it there.
    const CapabilityValue& value = values_.at(cap);
    std::optional<CapabilityValue> answer = value;
    if (msg == MSG_GETCURRENT) {
        answer = currentAsOneValue(value);
    } else if (msg == MSG_GETDEFAULT) {
        // A live capability with no configured value answers MSG_GETDEFAULT with its current
        // value.
        const auto setUp = configured_.find(cap);
        answer = setUp == configured_.end() ? currentAsOneValue(value)
                                            : defaultAsOneValue(setUp->second);
    }
    if (!answer) {
        return refused(Refusal::BadValue);  // an enumeration whose index names no item
    }
    return {Answer::success(), std::move(answer)};
}

CapabilityResult CapabilityTable::set(std::uint16_t cap, const CapabilityValue& sent) {
    if (isReadOnly(cap)) {
        return refused(Refusal::ReadOnlyCapability);
    }
    const auto value = values_.find(cap);
    // A supported cap missing here is a live one not yet read, which has no container to set.
    if (value == values_.end()) {
        return refused(supports(cap) ? Refusal::BadValue : Refusal::UnsupportedCapability);
    }
    const CapabilityValue& held = value->second;
    if (!fitsCapability(held, sent)) {
        return refused(Refusal::BadValue);
    }
    // A one-value send changes only the current item and keeps the held container's shape; any
    // other container replaces the held value whole.
    if (sent.conType == TWON_ONEVALUE) {
        const std::uint32_t item = sent.items.front();
        const bool taken = (held.conType != TWON_RANGE || onRangeStep(held, item)) &&
                           setCurrentItem(value->second, item);
        // A default CapabilityResult is a success with no container to send back.
        return taken ? CapabilityResult{} : refused(Refusal::BadValue);
    }
    value->second = sent;
    return {};
}

CapabilityResult CapabilityTable::reset(std::uint16_t cap) {
    if (isReadOnly(cap)) {
        return refused(Refusal::ReadOnlyCapability);
    }
    const auto setUp = configured_.find(cap);
    if (setUp == configured_.end()) {
        return refused(supports(cap) ? Refusal::BadValue : Refusal::UnsupportedCapability);
    }
    values_[cap] = setUp->second;
    // The configured value is returned so the caller receives it in its container.
    return {Answer::success(), setUp->second};
}

CapabilityResult CapabilityTable::querySupport(std::uint16_t cap) const {
    if (!supports(cap)) {
        return refused(Refusal::UnsupportedCapability);
    }
    // A live-only writable cap gets GET, GETCURRENT, GETDEFAULT and SET but no RESET, since it has
    // no configured value to reset to.
    std::uint32_t flags = TWQC_GET | TWQC_GETCURRENT | TWQC_GETDEFAULT;
    if (!isReadOnly(cap)) {
        flags |= TWQC_SET;
        if (configured_.contains(cap)) {
            flags |= TWQC_RESET;
        }
    }
    return {Answer::success(), oneValue(TWTY_INT32, flags)};
}

// A live capability takes its value now; nothing when it could be read.
std::optional<Answer> CapabilityTable::followLiveValue(std::uint16_t cap) {
    const auto live = live_.find(cap);
    if (live == live_.end()) {
        return std::nullopt;
    }
    // Stays TWCC_BUMMER if the reader fails without setting a code.
    std::uint16_t conditionCode = TWCC_BUMMER;
    const std::optional<std::uint32_t> now = live->second.read(conditionCode);
    if (!now) {
        return Answer::failed(conditionCode);
    }
    const auto value = values_.find(cap);
    if (value == values_.end()) {
        // The first successful read creates a one-value entry of the reader's item type; later
        // reads only move its current item.
        values_.emplace(cap, oneValue(live->second.itemType, *now));
    } else {
        setCurrentItem(value->second, *now);
    }
    return std::nullopt;
}

Answer answerCapability(CapabilityTable& table, std::uint16_t msg, TW_CAPABILITY& request) {
    CapabilityResult result;
    if (msg == MSG_SET) {
        // A container that cannot be decoded is refused without touching the table; set returns no
        // container, so the caller's handle is left alone.
        const auto sent = decodeContainer(request.ConType,
                                          readSentContainer(request.ConType, request.hContainer));
        if (!sent) {
            return Answer::refused(Refusal::BadValue);
        }
        return table.set(request.Cap, *sent).answer;
    }
    // Cleared before dispatch, so a refused call hands back no container.
    request.hContainer = nullptr;
    if (isRead(msg)) {
        result = table.read(msg, request.Cap);
    } else if (msg == MSG_RESET) {
        result = table.reset(request.Cap);
    } else if (msg == MSG_QUERYSUPPORT) {
        result = table.querySupport(request.Cap);
    } else {
        return Answer::refused(Refusal::UnknownCall);
    }
    if (!result.answer.succeeded() || !result.container) {
        return result.answer;
    }
    return sendContainer(*result.container, request);
}

Answer sendContainer(const CapabilityValue& value, TW_CAPABILITY& request) {
    // On allocation failure ConType and hContainer stay as they were and TWCC_LOWMEMORY is
    // reported.
    platform::GlobalHandle container = copyToGlobalMemory(encodeContainer(value));
    if (container == nullptr) {
        return Answer::refused(Refusal::NoMemory);
    }
    request.ConType = value.conType;
    request.hContainer = container;
    return Answer::success();
}

}  // namespace twain_source
