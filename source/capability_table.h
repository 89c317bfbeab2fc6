#pragma once
// A source's capabilities: the container each is answered with as the source was set up, the
// value it holds now, the capabilities read live at every read, and those that only report.
// Answers MSG_GET, MSG_GETCURRENT, MSG_GETDEFAULT, MSG_SET, MSG_RESET and MSG_QUERYSUPPORT.

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "platform/global_memory.h"
#include "source/answer.h"
#include "source/capability_value.h"
#include "source/live_capability.h"
#include "twain/twain_records.h"

namespace twain_source {

// What a capability message comes to before its container travels: the answer, and for the
// reads and MSG_RESET the container to hand back.
struct CapabilityResult {
    Answer answer;
    std::optional<CapabilityValue> container;
};

class CapabilityTable {
  public:
    explicit CapabilityTable(std::map<std::uint16_t, CapabilityValue> configured = {});

    // From now on `cap` is read from `live` at every read. A configured container keeps its
    // kind and takes the value as its current one; without one, the capability answers a
    // one-value of the live item type.
    void setLive(std::uint16_t cap, LiveCapability live);
    // MSG_SET and MSG_RESET of `cap` are refused with TWCC_CAPBADOPERATION.
    void setReadOnly(std::uint16_t cap);

    // Every table answers CAP_SUPPORTEDCAPS, read-only: a TWTY_UINT16 array of the capabilities
    // it supports, itself included, unless a container of its own was configured for it.
    bool supports(std::uint16_t cap) const;
    const std::map<std::uint16_t, CapabilityValue>& configured() const { return configured_; }
    // The value `cap` holds now, without reading it live; null when it holds none.
    const CapabilityValue* current(std::uint16_t cap) const;

    // MSG_GET (the whole container), MSG_GETCURRENT and MSG_GETDEFAULT (the current or default
    // item as a one-value; an array answers with itself).
    CapabilityResult read(std::uint16_t msg, std::uint16_t cap);
    // A one-value sets the current value; an enumeration, range or array replaces the container.
    CapabilityResult set(std::uint16_t cap, const CapabilityValue& sent);
    // The container as the source was set up, which becomes the value again.
    CapabilityResult reset(std::uint16_t cap);
    // The messages `cap` takes, as a TWTY_INT32 one-value of TWQC_ flags.
    CapabilityResult querySupport(std::uint16_t cap) const;

  private:
    std::optional<Answer> followLiveValue(std::uint16_t cap);
    bool isReadOnly(std::uint16_t cap) const;
    CapabilityValue supportedCaps() const;

    const std::map<std::uint16_t, CapabilityValue> configured_;
    std::map<std::uint16_t, CapabilityValue> values_;
    std::map<std::uint16_t, LiveCapability> live_;
    std::set<std::uint16_t> readOnly_;
};

// One DG_CONTROL / DAT_CAPABILITY call on `table`, the request's container read from and handed
// back in global memory (a container handed back belongs to the caller).
Answer answerCapability(CapabilityTable& table, std::uint16_t msg, twain::TW_CAPABILITY& request);

// Hands `value` over in `request`, in a new block of global memory.
Answer sendContainer(const CapabilityValue& value, twain::TW_CAPABILITY& request);

}  // namespace twain_source
