#include "twain/source_list.h"

#include <memory>

#include "twain/session_manager.h"
#include "twain/source_selection.h"
#include "twain/twain_constants.h"

namespace twain {
namespace {

// The walk: every record with a product name joins the list, in the manager's order. Only
// TWRC_ENDOFLIST ends it, or the bound on a manager that never says so; the records read up to
// the bound count as the list.
void walkSources(TIETwainSession& session, TIESourceList& list) {
    auto record = std::make_unique<TW_IDENTITY>();
    IETW_Mgr(session, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, record.get());
    for (int walked = 0; session.lastReturnCode != TWRC_ENDOFLIST; ++walked) {
        if (!productName(*record).empty()) {
            list.push_back(std::move(record));
        }
        if (walked == kMaxIdentitiesWalked) {
            return;
        }
        record = std::make_unique<TW_IDENTITY>();
        IETW_Mgr(session, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, record.get());
    }
}

// A failure raised during the walk would leave the manager open and make every later bracket's
// MSG_OPENDSM fail; it is closed before the failure goes on.
void walkSourcesOrClose(TIETwainSession& session, TIESourceList& list) {
    try {
        walkSources(session, list);
    } catch (...) {
        platform::WindowHandle parent = session.parentWindow;
        IETW_Mgr(session, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent);
        throw;
    }
}

}  // namespace

bool IETW_GetSourceList(TIESourceList& list, TIETwainManagerLink& link,
                        platform::WindowHandle ownerWindow) {
    if (twainGlobals().TwainBusy) {
        return false;
    }
    twainGlobals().TwainBusy = true;
    TIETwainSession session;
    BracketEnd end(session);
    list.clear();
    IETW_InitSession(session);
    session.ownerWindow = ownerWindow;
    session.managerLink = &link;
    const bool release = twainGlobals().ReleaseManagerAfterUse;
    const platform::WindowHandle proxy = CreateProxyWindow(session);
    if (!LoadAndOpenSourceManager(session, proxy, release)) {
        return false;
    }
    walkSourcesOrClose(session, list);
    IETW_CloseSourceManager(session, proxy);
    IETW_UnloadSourceManager(session, release);
    DestroyProxyWindow(session, release);
    return true;
}

}  // namespace twain
