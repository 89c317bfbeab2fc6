#pragma once
// IETW_SetCapabilities: sends the parameters object's settings to the open source, with the few
// settings the client fixes on every run, and settles the session's transfer mode.

#include "twain/session.h"

namespace twain {

// Always true; no failure stops it.
bool IETW_SetCapabilities(TIETwainSession& session);

}  // namespace twain
