#pragma once
// One TWAIN conversation: the session record that lives for one bracket, the manager link that
// outlives it, the process-wide TWAIN settings, and the two wrappers every DSM_Entry call takes.

#include <cstdint>
#include <string_view>

#include "platform/dynamic_library.h"
#include "platform/window_handle.h"
#include "twain/twain_records.h"

namespace twain {

// Kept by the parameters object between brackets.
struct TIETwainManagerLink {
    platform::LibraryHandle library = nullptr;
    DSMENTRYPROC entry = nullptr;
    platform::WindowHandle proxyWindow = platform::kNoWindow;
    // What a bracket could not close: the next bracket closes it (source, then manager) before it
    // opens anything, since a manager asked to open while open, or a source while open, refuses.
    bool managerLeftOpen = false;
    bool sourceLeftOpen = false;
    TW_IDENTITY sourceLeftOpenIdentity{};
    platform::WindowHandle managerLeftOpenParent = platform::kNoWindow;
    // A refused close is reported once, when a run of brackets that cannot close begins.
    bool closeRefusalReported = false;
};

// TWAIN states as the standard numbers them; 5 to 7 are never entered.
enum : std::int32_t {
    kStateManagerNotLoaded = 1,
    kStateManagerLoaded = 2,
    kStateManagerOpen = 3,
    kStateSourceOpen = 4,
};

enum TransferModeKind : std::uint8_t {
    kTransferNative = 0,
    kTransferBuffered = 1,
    kTransferFile = 2
};

struct TIETwainSession {
    std::int32_t state = kStateManagerNotLoaded;
    platform::LibraryHandle library = nullptr;
    DSMENTRYPROC entry = nullptr;
    platform::WindowHandle parentWindow = platform::kNoWindow;
    std::uint16_t lastReturnCode = 0;
    TW_IDENTITY applicationIdentity{};
    TW_IDENTITY sourceIdentity{};
    std::uint8_t TransferMode = kTransferNative;
    TIETwainManagerLink* managerLink = nullptr;
    platform::WindowHandle previouslyActiveWindow = platform::kNoWindow;
    platform::WindowHandle ownerWindow = platform::kNoWindow;
    platform::WindowHandle proxyWindow = platform::kNoWindow;
    bool VanillaFlavor = false;
};

// One record for the process.
struct TwainGlobalSettings {
    bool ReleaseManagerAfterUse = false;
    bool TwainBusy = false;
    // The application's own message processing, when there is an application object; the
    // proxy window's creation lets it handle the messages waiting for the thread.
    void (*processApplicationMessages)() = nullptr;
    // Where a close that the source or the manager keeps refusing is reported, once per run of
    // refusals. The client raises no failure of its own; without a receiver nothing is said.
    void (*reportCloseRefused)(std::string_view message) = nullptr;
};
TwainGlobalSettings& twainGlobals();

// The identity this client sends as the origin of every call.
TW_IDENTITY applicationIdentity();

void IETW_InitSession(TIETwainSession& session);

// A call to the manager (no destination) and to the open source. True for TWRC_SUCCESS; the
// code itself stays in session.lastReturnCode.
bool IETW_Mgr(TIETwainSession& session, std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
              void* data);
bool IETW_DS(TIETwainSession& session, std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
             void* data);

}  // namespace twain
