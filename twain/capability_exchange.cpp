#include "twain/capability_exchange.h"

#include "twain/capability_snapshot.h"
#include "twain/capability_write_back.h"
#include "twain/session_bracket.h"

namespace twain {
namespace {

std::uint8_t chooseTransferMode(CapabilityRecord& record, bool skipCapabilities) {
    if (skipCapabilities) {
        record.FileTransfer = true;
    }
    if (record.FileTransfer) {
        return kTransferFile;
    }
    return record.BufferedTransfer ? kTransferBuffered : kTransferNative;
}

}  // namespace

bool exchangeCapabilities(CapabilityRecord& record, const ExchangeSettings& settings,
                          platform::WindowHandle ownerWindow, TIETwainManagerLink& link) {
    SessionBracket bracket(link, ownerWindow);
    if (!bracket.entered()) {
        return false;
    }
    bracket.session().TransferMode = chooseTransferMode(record, settings.skipCapabilities);
    return bracket.run(settings.sourceName, [&](TIETwainSession& session) {
        if (settings.writeBack) {
            IETW_SetCapabilities(session, record, settings.skipCapabilities);
        }
        IETW_ReadCapabilities(
            session, record, {settings.writeBack, settings.skipCapabilities, settings.observation});
    });
}

}  // namespace twain
