// The tick watchdog on Win32: one thread that waits without a time-out while disarmed, and with
// the tick's limit while armed. Arming and disarming set an event; between ticks the thread
// sleeps in its wait.

#include "platform/tick_watchdog.h"

#include "platform/failure.h"
#include "platform/win32/windows_api.h"

namespace platform {

// Shared by the owner and the watch thread; the thread reads the three flags under lock, then
// waits on changed outside it.
struct TickWatchdog::State {
    std::function<void()> onOverrun;
    HANDLE changed = nullptr;  // auto-reset: the countdown was started, stopped or ended
    HANDLE thread = nullptr;
    CRITICAL_SECTION lock;
    bool armed = false;     // under `lock`
    bool quitting = false;  // under `lock`
    DWORD limitMs = 0;      // under `lock`
};

namespace {

// Each pass snapshots the state, then waits with no limit while disarmed and limitMs while armed.
// A wake from changed loops to reread; a time-out calls onOverrun on this thread and, still armed,
// starts another full wait, so an unanswered overrun repeats every limit.
DWORD WINAPI watch(void* parameter) {
    auto& state = *static_cast<TickWatchdog::State*>(parameter);
    for (;;) {
        ::EnterCriticalSection(&state.lock);
        const bool quitting = state.quitting;
        const bool armed = state.armed;
        const DWORD limitMs = state.limitMs;
        ::LeaveCriticalSection(&state.lock);
        if (quitting) {
            return 0;
        }
        const DWORD waited = ::WaitForSingleObject(state.changed, armed ? limitMs : INFINITE);
        if (waited == WAIT_TIMEOUT) {
            state.onOverrun();
        }
    }
}

// The fields are written before the event is set, so the woken thread reads the new values;
// several sets before one wait wake it once, which suffices because it rereads every field.
void change(TickWatchdog::State& state, bool armed, DWORD limitMs, bool quitting) {
    ::EnterCriticalSection(&state.lock);
    state.armed = armed;
    state.limitMs = limitMs;
    state.quitting = quitting;
    ::LeaveCriticalSection(&state.lock);
    ::SetEvent(state.changed);
}

}  // namespace

TickWatchdog::TickWatchdog(std::function<void()> onOverrun) : state_(std::make_unique<State>()) {
    state_->onOverrun = std::move(onOverrun);
    ::InitializeCriticalSection(&state_->lock);
}

// Tells the thread to quit and waits for it before deleting the lock it uses.
TickWatchdog::~TickWatchdog() {
    if (state_->thread != nullptr) {
        change(*state_, false, 0, true);
        ::WaitForSingleObject(state_->thread, INFINITE);
        ::CloseHandle(state_->thread);
        ::CloseHandle(state_->changed);
    }
    ::DeleteCriticalSection(&state_->lock);
}

// The thread and event are made on the first call. Each call restarts the countdown, since the
// thread's current wait ends and a new one begins with limit. A failure leaves no thread, so a
// later arm tries again.
void TickWatchdog::arm(std::chrono::milliseconds limit) {
    if (state_->thread == nullptr) {
        state_->changed = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (state_->changed == nullptr) {
            throw Failure("cannot create the tick watchdog: error " +
                          std::to_string(::GetLastError()));
        }
        state_->thread = ::CreateThread(nullptr, 0, watch, state_.get(), 0, nullptr);
        if (state_->thread == nullptr) {
            const DWORD error = ::GetLastError();
            ::CloseHandle(state_->changed);
            state_->changed = nullptr;
            throw Failure("cannot create the tick watchdog: error " + std::to_string(error));
        }
    }
    change(*state_, true, static_cast<DWORD>(limit.count()), false);
}

void TickWatchdog::disarm() {
    if (state_->thread != nullptr) {
        change(*state_, false, 0, false);
    }
}

}  // namespace platform
