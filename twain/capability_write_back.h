#pragma once
// IETW_SetCapabilities: sends the capability record's settings to the open source, with the few
// settings the client fixes on every run, and settles the session's transfer mode.

#include "twain/capability_record.h"
#include "twain/session.h"

namespace twain {

// Always true; no failure stops it. Lowers the record's pixel type to RGB when it asks for more.
// With `skipCapabilities` nothing is sent and the transfer is by file.
bool IETW_SetCapabilities(TIETwainSession& session, CapabilityRecord& record,
                          bool skipCapabilities);

}  // namespace twain
