/*
 * Stands in for the watcher's scanner feeder: each of its three calls appends a label to a shared
 * FeederScript, runs the script's onCall hook, then throws platform::Failure with the script's
 * failure text when failIn names that call. FeederLoaded answers the script's paper flag, and the
 * other two answer true.
 */
#pragma once
// A test double of the three calls a tick makes on the parameters object.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "watcher/scanner_feeder.h"

namespace testing_support {

struct FeederScript {
    std::vector<std::string> calls;
    bool paper = false;
    std::string failIn;  // "Select", "Update" or "FeederLoaded"
    std::string failure = "scanner gone";
    std::function<void(const std::string&)> onCall;
};

class FakeFeeder final : public watcher::ScannerFeeder {
  public:
    explicit FakeFeeder(std::shared_ptr<FeederScript> script) : script_(std::move(script)) {}

    bool SelectSourceByName(const std::string& name) override {
        call("Select " + name, "Select");
        return true;
    }
    bool Update() override {
        call("Update", "Update");
        return true;
    }
    bool FeederLoaded() override {
        call("FeederLoaded", "FeederLoaded");
        return script_->paper;
    }

  private:
    // Recording comes before the throw, so a failing call still shows in calls.
    void call(const std::string& record, const std::string& name) {
        script_->calls.push_back(record);
        if (script_->onCall) {
            script_->onCall(name);
        }
        if (script_->failIn == name) {
            throw platform::Failure(script_->failure);
        }
    }
    std::shared_ptr<FeederScript> script_;
};

}  // namespace testing_support
