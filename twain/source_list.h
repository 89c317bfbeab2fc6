#pragma once
// Listing the sources the manager knows, in a bracket that opens the manager and no source.

#include <memory>
#include <vector>

#include "platform/window_handle.h"
#include "twain/session.h"
#include "twain/twain_records.h"

namespace twain {

// The installed sources, in the manager's order, each record as the manager filled it in.
using IdentityList = std::vector<std::unique_ptr<TW_IDENTITY>>;

// True when the manager was opened and walked; false when the TWAIN client was busy (the list is
// then not touched) or the manager could not be loaded or opened (the list is then empty).
bool IETW_GetSourceList(IdentityList& list, TIETwainManagerLink& link,
                        platform::WindowHandle ownerWindow);

}  // namespace twain
