#pragma once
// The steps of a session bracket: loading and opening the manager, the proxy window, opening
// and closing the selected source, and giving everything back.

#include <cstdint>

#include "platform/window_handle.h"
#include "twain/session.h"

namespace twain {

// An identity walk ends at TWRC_ENDOFLIST; a manager that never says so is not followed further
// than this many records.
inline constexpr int kMaxIdentitiesWalked = 1000;

bool IETW_LoadSourceManager(TIETwainSession& session);
bool IETW_UnloadSourceManager(TIETwainSession& session, bool release);

platform::WindowHandle CreateProxyWindow(TIETwainSession& session);
void DestroyProxyWindow(TIETwainSession& session, bool destroy);

bool IETW_OpenSourceManager(TIETwainSession& session, platform::WindowHandle window);
bool IETW_CloseSourceManager(TIETwainSession& session, platform::WindowHandle window);

// Loads and opens the manager with `proxy` as its parent; on failure gives back what it took
// (the library and the proxy window only when `release`) and returns false.
bool LoadAndOpenSourceManager(TIETwainSession& session, platform::WindowHandle proxy, bool release);

bool IETW_OpenSource(TIETwainSession& session);
bool IETW_CloseSource(TIETwainSession& session);

// Dispatches the thread's waiting messages; a quit request is posted again and ends the drain.
void IETW_EmptyMessageQueue(TIETwainSession& session);

void IETW_ReleaseManagerLink(TIETwainManagerLink& link, platform::WindowHandle ownerWindow);

// Ends a bracket on every path, exceptions included: the window active when it began is active
// again and the TWAIN client is free for the next bracket.
class BracketEnd {
  public:
    explicit BracketEnd(const TIETwainSession& session) : session_(session) {}
    ~BracketEnd();
    BracketEnd(const BracketEnd&) = delete;
    BracketEnd& operator=(const BracketEnd&) = delete;

  private:
    const TIETwainSession& session_;
};

}  // namespace twain
