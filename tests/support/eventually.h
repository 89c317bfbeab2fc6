#pragma once
// Waits for something another process does, looking again every few milliseconds, so that a
// test fails instead of hanging when it never happens.

#include <chrono>
#include <thread>

namespace testing_support {

template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace testing_support
