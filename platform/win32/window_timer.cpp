// Window timers on Win32: thread timers (SetTimer without a window), whose WM_TIMER messages
// call one timer procedure when dispatched. Windows itself keeps at most one WM_TIMER per timer
// waiting and drops it when the timer is killed.

#include "platform/window_timer.h"

#include <map>

#include "platform/win32/callback_failure.h"
#include "platform/win32/crash_frame.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

struct TimerTarget {
    TimerCallback callback;
    void* context;
};

std::map<TimerId, TimerTarget>& timerTargets() {
    static std::map<TimerId, TimerTarget> targets;
    return targets;
}

void runTarget(void* target) {
    const TimerTarget& timer = *static_cast<const TimerTarget*>(target);
    try {
        timer.callback(timer.context);
    } catch (...) {
        win32::keepCallbackFailure(std::current_exception());
    }
}

void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = timerTargets().find(id);
    // A WM_TIMER taken before its timer was killed finds no target.
    if (found == timerTargets().end()) {
        return;
    }
    // The dispatch would swallow a driver's crash; the frame turns it into the process's end.
    TimerTarget target = found->second;
    win32::runInCrashFrame(runTarget, &target);
}

}  // namespace

TimerId setTimer(std::uint32_t intervalMs, TimerCallback callback, void* context) {
    const UINT_PTR id = ::SetTimer(nullptr, 0, intervalMs, onTimer);
    if (id != 0) {
        timerTargets()[id] = TimerTarget{callback, context};
    }
    return id;
}

void killTimer(TimerId id) {
    if (timerTargets().erase(id) != 0) {
        ::KillTimer(nullptr, id);
    }
}

}  // namespace platform
