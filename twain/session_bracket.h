#pragma once
// The one bracket around every conversation with the manager: the listing and the capability
// exchange both take it. It holds the process-wide busy flag, opens the manager and, when asked,
// a source, runs its body, and closes what it opened on every path.

#include <functional>
#include <optional>
#include <string>

#include "platform/window_handle.h"
#include "twain/session.h"
#include "twain/snapshot_observation.h"

namespace twain {

class SessionBracket {
  public:
    // Enters when the TWAIN client is free: marks it busy and starts a session on `link`. When it
    // is busy nothing happens at all: no window, no call, the active window untouched.
    SessionBracket(TIETwainManagerLink& link, platform::WindowHandle ownerWindow);
    // The window active when the bracket began is active again and the client is free, also when
    // a failure passes through.
    ~SessionBracket();
    SessionBracket(const SessionBracket&) = delete;
    SessionBracket& operator=(const SessionBracket&) = delete;

    bool entered() const { return entered_; }
    TIETwainSession& session() { return session_; }

    // The proxy window, the manager loaded and opened and, when `sourceName` is given, that
    // source opened (an empty name asks for the manager's default source); then `body`, then
    // the source and the manager closed. False when something would not open, after giving back
    // what was taken. A failure raised by `body` closes what is open before it goes on.
    // What an earlier bracket could not close is closed first (source, then manager). While a
    // source stays open nothing is opened and the result is false; a manager that stays open is
    // used as it is, without a second MSG_OPENDSM.
    bool run(const std::optional<std::string>& sourceName,
             const std::function<void(TIETwainSession&)>& body);

    // Where run() stopped and the return code of the call refused there, for diagnosis only.
    BracketStop stop() const { return stop_; }
    std::uint16_t refusalCode() const { return refusalCode_; }

  private:
    bool closeWhatWasLeftOpen();
    void runOrClose(const std::function<void(TIETwainSession&)>& body);
    void closeAndGiveBack(platform::WindowHandle proxy, bool release);
    void giveBack(bool release);
    void rememberWhatStaysOpen();
    void noteWhatStaysOpen();
    bool stopAt(BracketStop stop, std::uint16_t refusalCode = 0);

    TIETwainSession session_;
    bool entered_ = false;
    BracketStop stop_ = BracketStop::ClientBusy;
    std::uint16_t refusalCode_ = 0;
};

}  // namespace twain
