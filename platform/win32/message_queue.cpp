// The thread's message queue on Win32. A taken message is kept in a small ring of slots until it
// is dispatched, because the portable message carries only a number that finds it again.

#include "platform/message_queue.h"

#include <array>

#include "platform/win32/callback_failure.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

struct TakenMessage {
    std::uintptr_t sequence = 0;
    MSG msg{};
};

// Callers dispatch a message soon after taking it; the ring lets one hold a few taken messages
// before dispatching them. An older message's slot is reused and its dispatch does nothing.
std::array<TakenMessage, 16>& takenMessages() {
    static std::array<TakenMessage, 16> ring;
    return ring;
}

std::uintptr_t& lastSequence() {
    static std::uintptr_t sequence = 0;
    return sequence;
}

Message::Kind kindOf(const MSG& msg) {
    switch (msg.message) {
        case WM_QUIT:
            return Message::Kind::Quit;
        case WM_TIMER:
            return Message::Kind::Timer;
        default:
            return msg.hwnd != nullptr ? Message::Kind::Window : Message::Kind::Other;
    }
}

Message keep(const MSG& msg) {
    const std::uintptr_t sequence = ++lastSequence();
    auto& ring = takenMessages();
    ring[sequence % ring.size()] = TakenMessage{sequence, msg};
    return Message{kindOf(msg), static_cast<std::intptr_t>(msg.wParam), sequence};
}

const MSG* find(std::uintptr_t sequence) {
    const auto& slot = takenMessages()[sequence % takenMessages().size()];
    return slot.sequence == sequence && sequence != 0 ? &slot.msg : nullptr;
}

}  // namespace

void postQuitMessage(int exitCode) {
    ::PostQuitMessage(exitCode);
}

bool peekMessage(Message& message) {
    MSG msg{};
    if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) == FALSE) {
        return false;
    }
    message = keep(msg);
    return true;
}

void dispatchMessage(const Message& message) {
    const MSG* found = find(message.native);
    if (found == nullptr) {
        return;
    }
    // Copied, because the procedure may take further messages into the ring.
    const MSG msg = *found;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    win32::rethrowCallbackFailure();
}

Message waitMessage() {
    MSG msg{};
    // With no window filter GetMessageA fails only for an invalid window; it returns 0 for
    // WM_QUIT, which is taken like any other message.
    ::GetMessageA(&msg, nullptr, 0, 0);
    return keep(msg);
}

}  // namespace platform
