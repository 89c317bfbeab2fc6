// The message table in Quorvel-keeper.exe's resources, read as the event viewer reads it: each
// of the keeper's events has its message, which inserts the event's text.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "keeper/keeper_events.h"

namespace keeper {
namespace {

class EventMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        // The built keeper is loaded as a data file, so its message table can be read without
        // running its code. A failed load stops the test in SetUp and prints the system error
        // code.
        module_ = ::LoadLibraryExA(QUORVEL_KEEPER_EXECUTABLE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr) << ::GetLastError();
    }
    void TearDown() override {
        if (module_ != nullptr) {
            ::FreeLibrary(module_);
        }
    }

    // Formats the message of the event's id, with `text` as its first insert.
    // FORMAT_MESSAGE_ARGUMENT_ARRAY makes the inserts read as an array of pointer-sized values
    // rather than as a va_list.
    std::string message(KeeperEvent event, const char* text) const {
        char buffer[512] = {};
        const DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(text)};
        const DWORD length = ::FormatMessageA(
            FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, module_,
            static_cast<DWORD>(event), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), buffer,
            sizeof buffer, reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(inserts)));
        // FormatMessageA returns 0 on failure, so a missing message gives an empty string, and the
        // comparison prints it.
        return std::string(buffer, length);
    }

    HMODULE module_ = nullptr;
};

// Every expected text ends in "\r\n", the line end that the message table stores with each
// message.
TEST_F(EventMessages, EachEventHasItsMessageWithTheTextInserted) {
    const struct {
        KeeperEvent event;
        const char* expected;
    } cases[] = {
        {KeeperEvent::WatcherStarted, "The watcher started: LINE\r\n"},
        {KeeperEvent::WatcherEnded, "The watcher ended abnormally: LINE\r\n"},
        {KeeperEvent::WatcherNotStarted, "The watcher could not be started: LINE\r\n"},
        {KeeperEvent::RestartLoop,
         "The watcher keeps ending: the keeper starts it again at its longest delay: LINE\r\n"},
        {KeeperEvent::KeeperStopped, "The keeper stopped: LINE\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(message(c.event, "LINE"), c.expected) << static_cast<int>(c.event);
    }
}

}  // namespace
}  // namespace keeper
