#pragma once
// IETW_GetCapabilities: the one bracket in which the parameters object talks to its source —
// an optional write-back, then a snapshot of the capabilities.

#include "platform/window_handle.h"
#include "twain/capability_record.h"
#include "twain/session.h"

namespace twain {

class TIETwainParams;

// True only when the source was opened and the exchange ran.
bool IETW_GetCapabilities(TIETwainParams& params, TIETwainCapabilities& capabilities,
                          bool writeBack, platform::WindowHandle ownerWindow,
                          TIETwainManagerLink& link);

}  // namespace twain
