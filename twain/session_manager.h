#pragma once
// The steps of a session bracket: loading and opening the manager, the proxy window, opening
// a source by name and closing it, and giving everything back.

#include <string>

#include "platform/window_handle.h"
#include "twain/session.h"

namespace twain {

bool IETW_LoadSourceManager(TIETwainSession& session);
bool IETW_UnloadSourceManager(TIETwainSession& session, bool release);

platform::WindowHandle CreateProxyWindow(TIETwainSession& session);
void DestroyProxyWindow(TIETwainSession& session, bool destroy);

bool IETW_OpenSourceManager(TIETwainSession& session, platform::WindowHandle window);
bool IETW_CloseSourceManager(TIETwainSession& session, platform::WindowHandle window);

// Opens the source whose product name is `name`, byte for byte; an empty name, or one that no
// source bears, asks the manager for its default source.
bool IETW_OpenSource(TIETwainSession& session, const std::string& name);
bool IETW_CloseSource(TIETwainSession& session);

// Dispatches the thread's waiting messages; a quit request is posted again and ends the drain.
void IETW_EmptyMessageQueue(TIETwainSession& session);

void IETW_ReleaseManagerLink(TIETwainManagerLink& link, platform::WindowHandle ownerWindow);
}  // namespace twain
