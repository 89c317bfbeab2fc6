#include "twain/capability_exchange.h"

#include "twain/capability_snapshot.h"
#include "twain/capability_write_back.h"
#include "twain/session_manager.h"
#include "twain/twain_constants.h"
#include "twain/twain_params.h"

namespace twain {
namespace {

std::uint8_t chooseTransferMode(TIETwainParams& params) {
    if (params.SkipCapabilities()) {
        params.SetFileTransfer(true);
    }
    if (params.FileTransfer()) {
        return kTransferFile;
    }
    return params.BufferedTransfer() ? kTransferBuffered : kTransferNative;
}

// Closes what is open and gives back what the link does not keep; results are not looked at.
void closeEverything(TIETwainSession& session, platform::WindowHandle proxy, bool release) {
    IETW_CloseSource(session);
    IETW_CloseSourceManager(session, proxy);
    IETW_UnloadSourceManager(session, release);
    DestroyProxyWindow(session, release);
}

// A failure raised while the source is open would leave source and manager open, and every
// later bracket's MSG_OPENDSM would then be refused; both are closed before it goes on.
void exchangeOrClose(TIETwainSession& session, TIETwainCapabilities& capabilities, bool writeBack) {
    try {
        if (writeBack) {
            IETW_SetCapabilities(session);
        }
        IETW_ReadCapabilities(session, capabilities, writeBack);
    } catch (...) {
        if (session.state == kStateSourceOpen) {
            IETW_Mgr(session, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &session.sourceIdentity);
        }
        platform::WindowHandle parent = session.parentWindow;
        IETW_Mgr(session, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent);
        throw;
    }
}

}  // namespace

bool IETW_GetCapabilities(TIETwainParams& params, TIETwainCapabilities& capabilities,
                          bool writeBack, platform::WindowHandle ownerWindow,
                          TIETwainManagerLink& link) {
    if (!params.SourceListFilled()) {
        params.FillSourceList();
    }
    if (twainGlobals().TwainBusy) {
        return false;
    }
    twainGlobals().TwainBusy = true;
    TIETwainSession session;
    BracketEnd end(session);
    IETW_InitSession(session);
    session.parameters = &params;
    session.ownerWindow = ownerWindow;
    session.managerLink = &link;
    session.TransferMode = chooseTransferMode(params);
    const bool release = twainGlobals().ReleaseManagerAfterUse;
    const platform::WindowHandle proxy = CreateProxyWindow(session);
    if (!LoadAndOpenSourceManager(session, proxy, release)) {
        return false;
    }
    if (!IETW_OpenSource(session)) {
        IETW_CloseSourceManager(session, proxy);
        IETW_UnloadSourceManager(session, release);
        DestroyProxyWindow(session, release);
        return false;
    }
    exchangeOrClose(session, capabilities, writeBack);
    closeEverything(session, proxy, release);
    return true;
}

}  // namespace twain
