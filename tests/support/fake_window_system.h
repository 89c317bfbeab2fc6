/*
 * Stands in for the headless POSIX window system: install() puts a new instance in place and gives
 * the test a shared State, which the test fills with top-level windows by name and reads back as a
 * list of call strings. Handles for created main and proxy windows count up from nextHandle, 100
 * at first, so each one is distinct. Calls that return a handle log it after " -> ", and a title
 * search with no match logs and returns 0. available, isWindow and activeWindow log nothing;
 * setActiveWindow both logs and changes what activeWindow returns.
 */
#pragma once
// A recording window system: windows are names in a table, and every call is logged.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/window_system_backend.h"
#include "platform/text_compare.h"

namespace testing_support {

class FakeWindowSystem final : public platform::posix::HeadlessWindowSystem {
  public:
    struct State {
        std::map<platform::WindowHandle, std::string> topLevelWindows;
        std::vector<std::string> calls;
        platform::WindowHandle active = 0;
        platform::WindowHandle nextHandle = 100;
    };

    // Installs a fresh fake for the process and returns its state, which lives until the next
    // installation.
    static std::shared_ptr<State> install() {
        auto state = std::make_shared<State>();
        platform::posix::installWindowSystem(std::make_unique<FakeWindowSystem>(state));
        return state;
    }

    explicit FakeWindowSystem(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool available() override { return true; }

    platform::WindowHandle createMainWindow(const platform::WindowLayout&) override {
        return record("createMainWindow", state_->nextHandle++);
    }
    void showMainWindow(platform::WindowHandle window) override {
        record("showMainWindow " + std::to_string(window));
    }
    platform::WindowHandle findTopLevelWindow(std::string_view title) override {
        for (const auto& [handle, name] : state_->topLevelWindows) {
            // Titles match without regard to case, and because the map is ordered by handle, the
            // lowest matching handle wins.
            if (platform::equalIgnoringCase(name, title)) {
                return record("find " + std::string(title), handle);
            }
        }
        return record("find " + std::string(title), 0);
    }
    void hideWindow(platform::WindowHandle window) override {
        record("hide " + std::to_string(window));
    }
    void hideApplication() override { record("hideApplication"); }
    platform::WindowHandle createProxyWindow(platform::WindowHandle owner) override {
        return record("createProxy " + std::to_string(owner), state_->nextHandle++);
    }
    // Any nonzero handle counts as a window, even one that was destroyed or never created.
    bool isWindow(platform::WindowHandle window) override { return window != 0; }
    void destroyWindow(platform::WindowHandle window) override {
        record("destroy " + std::to_string(window));
    }
    platform::WindowHandle activeWindow() override { return state_->active; }
    void setActiveWindow(platform::WindowHandle window) override {
        state_->active = window;
        record("setActive " + std::to_string(window));
    }

  private:
    void record(const std::string& call) { state_->calls.push_back(call); }
    // Logs the call with its result and passes the result through, so each override can record and
    // return in one expression.
    platform::WindowHandle record(const std::string& call, platform::WindowHandle result) {
        state_->calls.push_back(call + " -> " + std::to_string(result));
        return result;
    }
    std::shared_ptr<State> state_;
};

}  // namespace testing_support
