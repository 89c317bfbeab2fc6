/*
 * Runs one capability exchange inside a SessionBracket. It picks the transfer mode, then inside
 * the bracket writes the record's capabilities when asked and reads them back into the record.
 * When an observation is given, it reports how the bracket ended.
 */
#include "twain/capability_exchange.h"

#include "twain/capability_snapshot.h"
#include "twain/capability_write_back.h"
#include "twain/session_bracket.h"

namespace twain {
namespace {

// Skipping capabilities forces FileTransfer into the caller's record itself. Otherwise file wins
// over buffered, and buffered over native.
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
    // Reset and marked ClientBusy before the entered check, so a bracket that cannot be entered
    // leaves exactly that stop behind.
    if (settings.observation != nullptr) {
        // What an earlier exchange observed is no longer true once this one runs.
        *settings.observation = SnapshotObservation{};
        settings.observation->stop = BracketStop::ClientBusy;
    }
    if (!bracket.entered()) {
        return false;
    }
    // The mode is put on the bracket's session before run, and so before the exchange's calls
    // inside it.
    bracket.session().TransferMode = chooseTransferMode(record, settings.skipCapabilities);
    const bool ran = bracket.run(settings.sourceName, [&](TIETwainSession& session) {
        if (settings.writeBack) {
            IETW_SetCapabilities(session, record, settings.skipCapabilities);
        }
        IETW_ReadCapabilities(
            session, record, {settings.writeBack, settings.skipCapabilities, settings.observation});
    });
    // Stop and refusal code are copied whether or not run succeeded, overwriting the ClientBusy
    // set above.
    if (settings.observation != nullptr) {
        settings.observation->stop = bracket.stop();
        settings.observation->refusalCode = bracket.refusalCode();
    }
    return ran;
}

}  // namespace twain
