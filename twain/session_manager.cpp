/*
 * Moves a session through the TWAIN states: loading the manager library and its DSM_Entry, the
 * proxy window, opening and closing the manager and a source, and the final release. The library,
 * the entry and the proxy window are also kept in the TIETwainManagerLink, so a later session
 * reuses them. session.state changes only when a call succeeds, so the steps must run as load,
 * open manager, open source, and close in reverse order.
 */
#include "twain/session_manager.h"
#include "twain/identity_text.h"

#include "platform/dynamic_library.h"
#include "platform/message_queue.h"
#include "platform/window_system.h"
#include "twain/identity_walk.h"
#include "twain/twain_constants.h"

namespace twain {

bool IETW_LoadSourceManager(TIETwainSession& session) {
    if (session.state >= kStateManagerLoaded) {
        return true;
    }
    TIETwainManagerLink& link = *session.managerLink;
    // A library kept by the link from an earlier bracket is reused without being loaded again.
    if (link.library != nullptr) {
        session.library = link.library;
        session.entry = link.entry;
        session.state = kStateManagerLoaded;
        return true;
    }
    const std::string path = platform::twainManagerPath();
    session.library = nullptr;
    // Loading is tried only for an existing regular file, so a missing manager leaves the library
    // null.
    if (platform::isRegularFile(path)) {
        session.library = platform::loadLibraryQuietly(path);
    }
    session.entry = nullptr;
    if (session.library != nullptr) {
        void* entry = platform::findSymbol(session.library, "DSM_Entry");
        if (entry != nullptr) {
            session.entry = reinterpret_cast<DSMENTRYPROC>(entry);
            session.state = kStateManagerLoaded;
        } else {
            // A library without DSM_Entry is of no use, so it is freed and the session stays at
            // state 1.
            platform::freeLibrary(session.library);
            session.library = nullptr;
        }
    }
    // The link is written even on failure, so it never keeps a library this session freed, and a
    // null here makes the next bracket try again.
    link.library = session.library;
    link.entry = session.entry;
    return session.state >= kStateManagerLoaded;
}

bool IETW_UnloadSourceManager(TIETwainSession& session, bool release) {
    TIETwainManagerLink& link = *session.managerLink;
    // With release, the library is freed whatever the session state, and both the session and the
    // link forget it.
    if (release && link.library != nullptr) {
        platform::freeLibrary(session.library);
        session.library = nullptr;
        session.entry = nullptr;
        link.library = nullptr;
        link.entry = nullptr;
        session.state = kStateManagerNotLoaded;
    } else if (session.state == kStateManagerLoaded) {
        // The link keeps the library loaded for the next bracket.
        session.library = nullptr;
        session.entry = nullptr;
        session.state = kStateManagerNotLoaded;
    }
    // Without release, a session at state 3 or 4 is left as it is and the result is false.
    return session.state == kStateManagerNotLoaded;
}

platform::WindowHandle CreateProxyWindow(TIETwainSession& session) {
    TIETwainManagerLink& link = *session.managerLink;
    // There is one proxy window per link: an existing one is returned without creating another or
    // pumping messages.
    if (link.proxyWindow != platform::kNoWindow) {
        return link.proxyWindow;
    }
    const platform::WindowHandle window = platform::createProxyWindow(session.ownerWindow);
    if (const auto process = twainGlobals().processApplicationMessages; process != nullptr) {
        process();
    }
    link.proxyWindow = window;
    return window;
}

void DestroyProxyWindow(TIETwainSession& session, bool destroy) {
    // Without destroy, the window stays with the link for the next bracket.
    if (!destroy) {
        return;
    }
    TIETwainManagerLink& link = *session.managerLink;
    // The handle is checked first because the window may already be gone; the link forgets it
    // either way.
    if (platform::isWindow(link.proxyWindow)) {
        platform::destroyWindow(link.proxyWindow);
    }
    link.proxyWindow = platform::kNoWindow;
}

bool IETW_OpenSourceManager(TIETwainSession& session, platform::WindowHandle window) {
    // MSG_OPENDSM receives the address of session.parentWindow, so the parent lives in the
    // session.
    session.parentWindow = window;
    if (IETW_Mgr(session, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &session.parentWindow)) {
        session.state = kStateManagerOpen;
    }
    // This is also true when the session was already at state 3 or above and this call was
    // refused.
    return session.state >= kStateManagerOpen;
}

bool IETW_CloseSourceManager(TIETwainSession& session, platform::WindowHandle window) {
    IETW_EmptyMessageQueue(session);
    platform::WindowHandle parent = window;
    if (IETW_Mgr(session, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent)) {
        session.state = kStateManagerLoaded;
    }
    // This is also true when the manager was not open to begin with, since state 2 or below counts
    // as closed.
    return session.state <= kStateManagerLoaded;
}

bool IETW_OpenSource(TIETwainSession& session, const std::string& name) {
    // A source can be opened only from state 3, so a session that already has one open is refused.
    if (session.state != kStateManagerOpen) {
        return false;
    }
    // A source is matched by exact product name. When nothing matches, the identity comes back
    // zeroed, which asks for the default source.
    if (!name.empty()) {
        session.sourceIdentity = walkIdentities(
            session, [&](const TW_IDENTITY& record) { return productNameOf(record) == name; });
    } else {
        // Only Id and the first byte of the name are cleared; the other fields keep what the
        // session held.
        session.sourceIdentity.Id = 0;
        session.sourceIdentity.ProductName[0] = '\0';
    }
    if (IETW_Mgr(session, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &session.sourceIdentity)) {
        session.state = kStateSourceOpen;
    }
    return session.state == kStateSourceOpen;
}

bool IETW_CloseSource(TIETwainSession& session) {
    // State drops to 3 only when MSG_CLOSEDS succeeds; a refusal leaves state 4 and returns false.
    if (session.state == kStateSourceOpen &&
        IETW_Mgr(session, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &session.sourceIdentity)) {
        session.state = kStateManagerOpen;
    }
    return session.state <= kStateManagerOpen;
}

void IETW_EmptyMessageQueue(TIETwainSession&) {
    platform::Message message;
    // Dispatches every waiting message. A quit message is posted again with its code and ends the
    // loop, so the application's own loop still sees it.
    while (platform::peekMessage(message)) {
        if (message.kind == platform::Message::Kind::Quit) {
            platform::postQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        platform::dispatchMessage(message);
    }
}

void IETW_ReleaseManagerLink(TIETwainManagerLink& link, platform::WindowHandle ownerWindow) {
    // A temporary session on the link, used only to destroy the proxy window and free the library;
    // no manager or source call is made.
    TIETwainSession session;
    IETW_InitSession(session);
    session.ownerWindow = ownerWindow;
    session.managerLink = &link;
    session.library = link.library;
    session.entry = link.entry;
    if (link.proxyWindow != platform::kNoWindow) {
        DestroyProxyWindow(session, true);
    }
    if (link.library != nullptr) {
        IETW_UnloadSourceManager(session, true);
    }
}

}  // namespace twain
