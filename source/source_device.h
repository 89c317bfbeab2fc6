#pragma once
// What a concrete data source supplies to the source side's dispatch (data_source.h): its
// identity, opening and closing its device, and the calls of an open source beyond those the
// dispatch answers itself.

#include <cstdint>
#include <optional>

#include "source/answer.h"
#include "twain/twain_records.h"

namespace twain_source {

class SourceDevice {
  public:
    virtual ~SourceDevice() = default;

    // The identity the source presents (the manager assigns its Id); empty when it presents
    // none, which the manager then does not list.
    virtual std::optional<twain::TW_IDENTITY> identity() = 0;
    // MSG_OPENDS of the source the manager listed as `asked` (the identity it hands over, as the
    // source presented it, perhaps from an earlier load of the library), and MSG_CLOSEDS; the
    // source counts as open or closed only when the answer succeeded.
    virtual Answer open(const twain::TW_IDENTITY& asked) = 0;
    virtual Answer close() = 0;
    // A call of the open source: DG_CONTROL / DAT_CAPABILITY and whatever else it takes. `data`
    // is never null.
    virtual Answer call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data) = 0;
};

}  // namespace twain_source
