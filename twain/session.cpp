#include "twain/session.h"

#include <cstring>

#include "platform/floating_point.h"
#include "platform/window_system.h"
#include "twain/twain_constants.h"

namespace twain {
namespace {

void setBlankText(char (&text)[kStr32Size]) {
    std::memset(text, 0, kStr32Size);
    text[0] = ' ';
}

// The call itself, which both wrappers make, with floating-point exceptions masked
// because drivers are known to leave them unmasked or to trip over ours.
void callEntry(TIETwainSession& session, TW_IDENTITY* destination, std::uint32_t dg,
               std::uint16_t dat, std::uint16_t msg, void* data) {
    platform::FloatingPointExceptionsMasked masked;
    session.lastReturnCode =
        session.entry(&session.applicationIdentity, destination, dg, dat, msg, data);
}

// Both wrappers: a call that throws has failed, whatever the driver threw. The system's own
// handlers would otherwise meet a driver's exception kinds, and one escaping the tick would stop
// the polling for the rest of the run.
bool callWrapped(TIETwainSession& session, TW_IDENTITY* destination, std::uint32_t dg,
                 std::uint16_t dat, std::uint16_t msg, void* data) {
    session.lastReturnCode = TWRC_FAILURE;
    if (session.entry == nullptr) {
        return false;
    }
    try {
        callEntry(session, destination, dg, dat, msg, data);
    } catch (...) {
        session.lastReturnCode = TWRC_FAILURE;
    }
    return session.lastReturnCode == TWRC_SUCCESS;
}

}  // namespace

TwainGlobalSettings& twainGlobals() {
    static TwainGlobalSettings settings;
    return settings;
}

TW_IDENTITY applicationIdentity() {
    TW_IDENTITY identity{};
    identity.Id = 0;
    identity.Version.MajorNum = 1;
    identity.Version.MinorNum = 0;
    identity.Version.Language = TWLG_USERLOCALE;
    identity.Version.Country = TWCY_USA;
    setBlankText(identity.Version.Info);
    identity.ProtocolMajor = 1;
    identity.ProtocolMinor = 9;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    setBlankText(identity.Manufacturer);
    setBlankText(identity.ProductFamily);
    setBlankText(identity.ProductName);
    return identity;
}

void IETW_InitSession(TIETwainSession& session) {
    session.previouslyActiveWindow = platform::activeWindow();
    session.state = kStateManagerNotLoaded;
    session.VanillaFlavor = false;
    session.applicationIdentity = applicationIdentity();
}

bool IETW_Mgr(TIETwainSession& session, std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
              void* data) {
    return callWrapped(session, nullptr, dg, dat, msg, data);
}

bool IETW_DS(TIETwainSession& session, std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
             void* data) {
    return callWrapped(session, &session.sourceIdentity, dg, dat, msg, data);
}

}  // namespace twain
