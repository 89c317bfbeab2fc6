#pragma once
// Reading capabilities from the open source: one MSG_GET, the container that comes back
// decoded into a value list or a plain value, and the container freed again.
//
// Every reader returns true for success. A failed MSG_GET leaves the target as it was; a list
// reader clears its list before decoding, so a container it cannot decode leaves the list empty.
// The container's own ItemType is never consulted: the reader decides the item width.

#include <cstdint>

#include "twain/session.h"
#include "twain/twain_records.h"
#include "twain/value_list.h"

namespace twain {

// MSG_GET of one capability. On success `container` holds the source's container, which the
// caller frees; an answer without a container counts as a failure.
bool GetCapability(TIETwainSession& session, TW_CAPABILITY& container, std::uint16_t capability);

// Any of the four container kinds, unsigned 16-bit items.
bool GetUINT16asInteger(TIETwainSession& session, TIEIntegerList& list, std::uint16_t capability);
// Any of the four container kinds, TW_FIX32 items. A one-value resolution below 0 reads as 300.
bool GetFix32asDouble(TIETwainSession& session, TIEDoubleList& list, std::uint16_t capability);

// One-value containers only.
bool GetOneFIX32asDouble(TIETwainSession& session, double& value, std::uint16_t capability);
bool GetOneBool(TIETwainSession& session, bool& value, std::uint16_t capability);
bool GetOneUINT16asInteger(TIETwainSession& session, std::int32_t& value, std::uint16_t capability);
bool GetOneINT16asInteger(TIETwainSession& session, std::int32_t& value, std::uint16_t capability);
bool GetOneINT32asInteger(TIETwainSession& session, std::int32_t& value, std::uint16_t capability);

}  // namespace twain
