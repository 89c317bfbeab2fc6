#include "twain/session_bracket.h"

#include "platform/window_system.h"
#include "twain/session_manager.h"
#include "twain/twain_constants.h"

namespace twain {

SessionBracket::SessionBracket(TIETwainManagerLink& link, platform::WindowHandle ownerWindow) {
    if (twainGlobals().TwainBusy) {
        return;
    }
    twainGlobals().TwainBusy = true;
    entered_ = true;
    IETW_InitSession(session_);
    session_.ownerWindow = ownerWindow;
    session_.managerLink = &link;
}

SessionBracket::~SessionBracket() {
    if (!entered_) {
        return;
    }
    platform::setActiveWindow(session_.previouslyActiveWindow);
    twainGlobals().TwainBusy = false;
}

bool SessionBracket::run(const std::optional<std::string>& sourceName,
                         const std::function<void(TIETwainSession&)>& body) {
    const bool release = twainGlobals().ReleaseManagerAfterUse;
    const platform::WindowHandle proxy = CreateProxyWindow(session_);
    if (!IETW_LoadSourceManager(session_)) {
        DestroyProxyWindow(session_, release);
        return false;
    }
    if (!IETW_OpenSourceManager(session_, proxy)) {
        IETW_UnloadSourceManager(session_, release);
        DestroyProxyWindow(session_, release);
        return false;
    }
    if (sourceName && !IETW_OpenSource(session_, *sourceName)) {
        closeAndGiveBack(proxy);
        return false;
    }
    runOrClose(body);
    closeAndGiveBack(proxy);
    return true;
}

// A failure raised while the manager is open would leave it (and the source) open, and every
// later bracket's MSG_OPENDSM would then be refused; both are closed before it goes on.
void SessionBracket::runOrClose(const std::function<void(TIETwainSession&)>& body) {
    try {
        body(session_);
    } catch (...) {
        if (session_.state == kStateSourceOpen) {
            IETW_Mgr(session_, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &session_.sourceIdentity);
        }
        platform::WindowHandle parent = session_.parentWindow;
        IETW_Mgr(session_, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent);
        throw;
    }
}

// Closes what is open and gives back what the link does not keep; results are not looked at.
void SessionBracket::closeAndGiveBack(platform::WindowHandle proxy) {
    const bool release = twainGlobals().ReleaseManagerAfterUse;
    IETW_CloseSource(session_);
    IETW_CloseSourceManager(session_, proxy);
    IETW_UnloadSourceManager(session_, release);
    DestroyProxyWindow(session_, release);
}

}  // namespace twain
