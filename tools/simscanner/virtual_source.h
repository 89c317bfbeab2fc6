#pragma once
// A TWAIN data source of its own: an identity and the source layer's capability table, each
// capability answered with the container configured for it, wrapped in the faults the
// configuration injects. It knows nothing of any manager, so the same class can stand behind the
// simulated manager and behind a data source's DS_Entry.

#include <cstdint>
#include <map>
#include <string>

#include "source/answer.h"
#include "source/capability_table.h"
#include "tools/simscanner/capability_value.h"
#include "tools/simscanner/live_capability.h"
#include "tools/simscanner/source_description.h"
#include "twain/twain_records.h"

namespace simscanner {

class VirtualSource {
  public:
    explicit VirtualSource(SourceDescription description);

    const SourceDescription& description() const { return description_; }

    // The identity this source presents; Id is left 0 for the manager to assign.
    twain::TW_IDENTITY identity() const;

    // One call aimed at this source. Answers DG_CONTROL / DAT_CAPABILITY with MSG_GET,
    // MSG_GETCURRENT, MSG_GETDEFAULT, MSG_SET and MSG_RESET, and DG_IMAGE / DAT_IMAGELAYOUT with
    // MSG_GET, MSG_GETCURRENT, MSG_GETDEFAULT, MSG_SET and MSG_RESET; anything else, or no data,
    // is TWRC_FAILURE. A container handed back was allocated with platform::globalAlloc and
    // belongs to the caller. May wait or throw when a fault says so.
    std::uint16_t handle(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data);
    // The same, with the condition code of a failure: the table's for its own refusals,
    // TWCC_BUMMER for a fault's return code.
    twain_source::Answer answer(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data);

    // From now on `cap` is read from `live` at every MSG_GET, MSG_GETCURRENT and MSG_GETDEFAULT.
    // A configured container keeps its kind and takes the value as its current one; without
    // one, the capability answers a one-value of the live item type. A source with a paper file
    // has CAP_FEEDERLOADED live from the start.
    void setLiveCapability(std::uint16_t cap, LiveCapability live);

  private:
    twain_source::Answer capability(std::uint16_t msg, twain::TW_CAPABILITY& request);
    twain_source::Answer readCapability(std::uint16_t msg, twain::TW_CAPABILITY& request);
    twain_source::Answer writeCapability(std::uint16_t msg, twain::TW_CAPABILITY& request);
    twain_source::Answer imageLayout(std::uint16_t msg, twain::TW_IMAGELAYOUT& layout);

    CallFault readFault(std::uint16_t cap) const;
    CallFault writeFault(std::uint16_t cap) const;
    std::string callName(std::uint16_t msg, std::uint16_t cap) const;

    const SourceDescription description_;
    twain_source::CapabilityTable table_;
    twain::TW_IMAGELAYOUT imageLayout_;
};

}  // namespace simscanner
