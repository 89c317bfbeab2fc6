#include "twain/session_bracket.h"

#include "platform/window_system.h"
#include "twain/session_manager.h"
#include "twain/twain_constants.h"

namespace twain {
namespace {

void reportCloseRefused(bool sourceOpen) {
    if (const auto report = twainGlobals().reportCloseRefused; report != nullptr) {
        report(sourceOpen ? "the TWAIN source refused to close; it and the data source manager "
                            "are closed before anything is opened again"
                          : "the TWAIN data source manager refused to close; it stays open and "
                            "is used as it is");
    }
}

}  // namespace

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
        return stopAt(BracketStop::ManagerNotLoaded);
    }
    if (!closeWhatWasLeftOpen()) {
        giveBack(release);
        noteWhatStaysOpen();
        return stopAt(BracketStop::SourceStillOpen);
    }
    if (session_.managerLink->managerLeftOpen) {
        // A manager that will not close is still open: it is used as it is, never opened twice.
        session_.parentWindow = session_.managerLink->managerLeftOpenParent;
        session_.state = kStateManagerOpen;
    } else if (!IETW_OpenSourceManager(session_, proxy)) {
        const std::uint16_t code = session_.lastReturnCode;
        giveBack(release);
        return stopAt(BracketStop::ManagerRefusedOpen, code);
    }
    if (sourceName && !IETW_OpenSource(session_, *sourceName)) {
        const std::uint16_t code = session_.lastReturnCode;
        closeAndGiveBack(proxy, release);
        return stopAt(BracketStop::SourceRefusedOpen, code);
    }
    stopAt(BracketStop::Completed);
    runOrClose(body);
    closeAndGiveBack(proxy, release);
    return true;
}

// Notes where run() ended; false, which run() returns for every stop but the last.
bool SessionBracket::stopAt(BracketStop stop, std::uint16_t refusalCode) {
    stop_ = stop;
    refusalCode_ = refusalCode;
    return false;
}

// Sends only the closes that are needed: a normal bracket, which left nothing open, sends none.
// False while a source stays open; a manager that stays open is used by the bracket as it is.
bool SessionBracket::closeWhatWasLeftOpen() {
    TIETwainManagerLink& link = *session_.managerLink;
    if (link.sourceLeftOpen) {
        TW_IDENTITY source = link.sourceLeftOpenIdentity;
        link.sourceLeftOpen = !IETW_Mgr(session_, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source);
    }
    if (link.managerLeftOpen && !link.sourceLeftOpen) {
        IETW_EmptyMessageQueue(session_);
        platform::WindowHandle parent = link.managerLeftOpenParent;
        link.managerLeftOpen = !IETW_Mgr(session_, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent);
    }
    return !link.sourceLeftOpen;
}

// A failure raised while the manager is open would leave it (and the source) open, and every
// later bracket's MSG_OPENDSM would then be refused; both are closed before it goes on.
void SessionBracket::runOrClose(const std::function<void(TIETwainSession&)>& body) {
    try {
        body(session_);
    } catch (...) {
        if (session_.state == kStateSourceOpen &&
            IETW_Mgr(session_, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &session_.sourceIdentity)) {
            session_.state = kStateManagerOpen;
        }
        platform::WindowHandle parent = session_.parentWindow;
        if (IETW_Mgr(session_, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent) &&
            session_.state == kStateManagerOpen) {
            session_.state = kStateManagerLoaded;
        }
        rememberWhatStaysOpen();
        throw;
    }
}

// Closes what is open and gives back what the link does not keep; what refuses to close is
// remembered for the next bracket.
void SessionBracket::closeAndGiveBack(platform::WindowHandle proxy, bool release) {
    IETW_CloseSource(session_);
    IETW_CloseSourceManager(session_, proxy);
    giveBack(release);
    rememberWhatStaysOpen();
}

// The library and the proxy window stay with the link unless `release`.
void SessionBracket::giveBack(bool release) {
    IETW_UnloadSourceManager(session_, release);
    DestroyProxyWindow(session_, release);
}

// Called as the bracket ends: the session's state says what is still open (nothing once the
// library was freed).
void SessionBracket::rememberWhatStaysOpen() {
    TIETwainManagerLink& link = *session_.managerLink;
    const bool loaded = link.library != nullptr;
    link.sourceLeftOpen = loaded && session_.state == kStateSourceOpen;
    link.sourceLeftOpenIdentity = session_.sourceIdentity;
    link.managerLeftOpen = loaded && session_.state >= kStateManagerOpen;
    link.managerLeftOpenParent = session_.parentWindow;
    noteWhatStaysOpen();
}

// Reports a refused close when a run of brackets that leave something open begins.
void SessionBracket::noteWhatStaysOpen() {
    TIETwainManagerLink& link = *session_.managerLink;
    const bool open = link.sourceLeftOpen || link.managerLeftOpen;
    if (open && !link.closeRefusalReported) {
        reportCloseRefused(link.sourceLeftOpen);
    }
    link.closeRefusalReported = open;
}

}  // namespace twain
