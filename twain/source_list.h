#pragma once
// Listing the sources the manager knows, in its own bracket that opens the manager and no
// source.

#include "platform/window_handle.h"
#include "twain/session.h"
#include "twain/twain_params.h"

namespace twain {

// True when the manager was opened and walked; false when the TWAIN client was busy or the
// manager could not be loaded or opened.
bool IETW_GetSourceList(TIESourceList& list, TIETwainManagerLink& link,
                        platform::WindowHandle ownerWindow);

}  // namespace twain
