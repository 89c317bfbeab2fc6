#include "tools/simscanner/call_fault.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace simscanner {

void CallFault::merge(const CallFault& later) {
    if (later.delayMs) {
        delayMs = later.delayMs;
    }
    if (later.thrown != ThrowKind::Nothing) {
        thrown = later.thrown;
    }
    if (later.returnCode) {
        returnCode = later.returnCode;
    }
    noContainer = noContainer || later.noContainer;
    if (later.numItems) {
        numItems = later.numItems;
    }
    if (later.currentIndex) {
        currentIndex = later.currentIndex;
    }
}

void delayAndThrow(const CallFault& fault, const std::string& where) {
    if (fault.delayMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(*fault.delayMs));
    }
    switch (fault.thrown) {
        case ThrowKind::StandardException:
            throw std::runtime_error("simulated fault in " + where);
        case ThrowKind::OtherException:
            throw 42;
        case ThrowKind::Nothing:
            break;
    }
}

}  // namespace simscanner
