// The thread's message queue on POSIX: posted messages first, then window-system events, then
// timer expiries, as Windows orders them. There is one user-interface thread, so the queue is
// process-wide.

#include "platform/message_queue.h"

#include <deque>
#include <map>

#include "platform/posix/clock.h"
#include "platform/posix/window_system_backend.h"
#include "platform/window_timer.h"

namespace platform {
namespace {

struct Timer {
    std::int64_t intervalMs;
    std::int64_t dueMs;
    TimerCallback callback;
    void* context;
};

struct Queue {
    std::deque<Message> posted;
    std::map<TimerId, Timer> timers;
    TimerId nextTimerId = 1;
};

Queue& queue() {
    static Queue instance;
    return instance;
}

std::int64_t earliestDue() {
    std::int64_t earliest = posix::kNoDeadline;
    for (const auto& [id, timer] : queue().timers) {
        earliest = std::min(earliest, timer.dueMs);
    }
    return earliest;
}

// An expired timer yields one message and starts its next full interval, so expiries that
// passed unnoticed are not made up.
bool takeExpiredTimer(Message& message) {
    const std::int64_t now = posix::clock().nowMs();
    for (auto& [id, timer] : queue().timers) {
        if (timer.dueMs <= now) {
            timer.dueMs = now + timer.intervalMs;
            message = Message{Message::Kind::Timer, static_cast<std::intptr_t>(id), 0};
            return true;
        }
    }
    return false;
}

}  // namespace

void postQuitMessage(int exitCode) {
    queue().posted.push_back(Message{Message::Kind::Quit, exitCode, 0});
}

bool peekMessage(Message& message) {
    auto& posted = queue().posted;
    if (!posted.empty()) {
        message = posted.front();
        posted.pop_front();
        return true;
    }
    if (posix::windowSystem().takeEvent(message)) {
        return true;
    }
    return takeExpiredTimer(message);
}

void dispatchMessage(const Message& message) {
    switch (message.kind) {
        case Message::Kind::Timer: {
            const auto found = queue().timers.find(static_cast<TimerId>(message.wParam));
            if (found != queue().timers.end()) {
                found->second.callback(found->second.context);
            }
            break;
        }
        case Message::Kind::Window:
            posix::windowSystem().dispatchEvent(message);
            break;
        case Message::Kind::Quit:
        case Message::Kind::Other:
            break;
    }
}

Message waitMessage() {
    Message message;
    while (!peekMessage(message)) {
        posix::clock().waitUntil(earliestDue(), posix::windowSystem().eventDescriptor());
    }
    return message;
}

TimerId setTimer(std::uint32_t intervalMs, TimerCallback callback, void* context) {
    auto& q = queue();
    const TimerId id = q.nextTimerId++;
    const auto interval = static_cast<std::int64_t>(intervalMs);
    q.timers[id] = Timer{interval, posix::clock().nowMs() + interval, callback, context};
    return id;
}

void killTimer(TimerId id) {
    queue().timers.erase(id);
    // A timer message already taken from the queue but not yet dispatched finds no timer.
}

}  // namespace platform
