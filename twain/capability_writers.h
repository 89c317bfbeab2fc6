#pragma once
// Writing capabilities to the open source. Every writer first asks the source for the same
// capability (MSG_GET) and sends nothing when that fails; it then sends each container with
// MSG_SET, in memory it allocates at the container's exact size and frees after the call.
//
// The result is whether the last MSG_SET succeeded; a list writer with nothing to send returns
// true. A container that cannot be allocated makes the writer return false at once. Writers never
// touch a list's change flags.

#include <cstdint>

#include "twain/session.h"
#include "twain/value_list.h"

namespace twain {

// One-value containers.
bool SetOnBoolCapability(TIETwainSession& session, bool value, std::uint16_t capability);
bool SetOneDoubleAsFIX32Capability(TIETwainSession& session, std::uint16_t capability,
                                   double value);
bool SetOneUINT16Capability(TIETwainSession& session, std::int32_t value, std::uint16_t capability);
bool SetOneINT16Capability(TIETwainSession& session, std::int32_t value, std::uint16_t capability);
bool SetOneINT32Capability(TIETwainSession& session, std::int32_t value, std::uint16_t capability);

// The containers a list's change flags ask for, in this order: an enumeration of the items
// (ItemsChanged), a one-value of the current value (CurrentChanged) and, for the double list
// only, a range (RangeChanged).
bool SetIntegerAsUINT16Capability(TIETwainSession& session, const TIEIntegerList& list,
                                  std::uint16_t capability);
bool SetDoubleAsFIX32Capability(TIETwainSession& session, const TIEDoubleList& list,
                                std::uint16_t capability);

}  // namespace twain
