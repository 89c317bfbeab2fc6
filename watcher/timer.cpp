/*
 * Wraps a platform window timer. start asks the platform for a timer id, with expired as the
 * callback and this object as its context, and stop kills that id. The enabled flag follows
 * whether an id is held. Each expiry runs the handler through Application::runHandler.
 */
#include "watcher/timer.h"

#include <utility>

#include "platform/failure.h"
#include "watcher/application.h"

namespace watcher {

TTimer::TTimer(std::uint32_t intervalMs, std::function<void()> onTimer)
    : intervalMs_(intervalMs), onTimer_(std::move(onTimer)) {
    SetEnabled(true);
}

TTimer::~TTimer() {
    stop();
}

void TTimer::SetEnabled(bool enabled) {
    // Skipping an unchanged value keeps a running timer from restarting its interval.
    if (enabled == enabled_) {
        return;
    }
    if (enabled) {
        start();
    } else {
        stop();
    }
}

void TTimer::SetInterval(std::uint32_t intervalMs) {
    if (intervalMs == intervalMs_) {
        return;
    }
    intervalMs_ = intervalMs;
    if (enabled_) {
        // A running timer starts over with the new interval.
        stop();
        start();
    }
}

void TTimer::start() {
    id_ = platform::setTimer(intervalMs_, &TTimer::expired, this);
    // An id of 0 means the platform refused. enabled_ then stays false, so a later
    // SetEnabled(true) tries again.
    if (id_ == 0) {
        throw platform::OutOfResources("Pas assez de timers disponibles");
    }
    enabled_ = true;
}

void TTimer::stop() {
    // stop can run twice; the destructor calls it even for a timer whose start failed.
    if (id_ != 0) {
        platform::killTimer(id_);
    }
    id_ = 0;
    enabled_ = false;
}

void TTimer::expired(void* self) {
    auto* timer = static_cast<TTimer*>(self);
    Application::runHandler(timer->onTimer_);
}

}  // namespace watcher
