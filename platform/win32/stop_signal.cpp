// Stop requests on Win32: a manual-reset event named after the keeper's process id, created by
// the keeper and set by `quorvel-keeper --stop`.

#include "platform/stop_signal.h"

#include "platform/failure.h"
#include "platform/win32/stop_event.h"

namespace platform {
namespace win32 {
namespace {

// Null until listenForStopRequests succeeds; stopRequested and waitForStopRequest read it.
HANDLE listeningEvent = nullptr;

}  // namespace

std::string stopEventName(long processId) {
    return "Quorvel-keeper-stop-" + std::to_string(processId);
}

HANDLE stopEvent() {
    return listeningEvent;
}

}  // namespace win32

// A second call does nothing; if the named event already exists, CreateEventA opens it and its
// state is kept.
void listenForStopRequests() {
    if (win32::listeningEvent != nullptr) {
        return;
    }
    const std::string name = win32::stopEventName(static_cast<long>(::GetCurrentProcessId()));
    // Manual-reset and initially clear: once set it stays set, so every later check sees the
    // request.
    win32::listeningEvent = ::CreateEventA(nullptr, TRUE, FALSE, name.c_str());
    if (win32::listeningEvent == nullptr) {
        throw Failure("cannot create the event " + name + ": error " +
                      std::to_string(::GetLastError()));
    }
}

bool stopRequested() {
    return win32::listeningEvent != nullptr &&
           ::WaitForSingleObject(win32::listeningEvent, 0) == WAIT_OBJECT_0;
}

// Without an event it sleeps the whole limit and reports no stop; otherwise it returns as soon as
// the event is set.
bool waitForStopRequest(std::chrono::milliseconds limit) {
    if (win32::listeningEvent == nullptr) {
        ::Sleep(static_cast<DWORD>(limit.count()));
        return false;
    }
    return ::WaitForSingleObject(win32::listeningEvent, static_cast<DWORD>(limit.count())) ==
           WAIT_OBJECT_0;
}

// False when no process with that id listens under that name or the event cannot be set.
bool sendStopRequest(long processId) {
    const std::string name = win32::stopEventName(processId);
    const HANDLE event = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, name.c_str());
    if (event == nullptr) {
        return false;
    }
    const bool sent = ::SetEvent(event) != 0;
    ::CloseHandle(event);
    return sent;
}

}  // namespace platform
