#include "tools/simscanner/call_fault.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tools/simscanner/floating_point_unmask.h"
#include "twain/twain_constants.h"

namespace simscanner {
namespace {

// The actions of the `once` lines whose markers do not exist yet; the markers are made before
// any of them acts, so that even a crash leaves them behind. Two lines naming one marker act
// together on the same call.
CallFault actingOnceActions(const std::vector<OnceFault>& onceFaults) {
    CallFault acting;
    std::vector<const OnceFault*> due;
    for (const auto& once : onceFaults) {
        if (!std::filesystem::exists(once.markerFile)) {
            due.push_back(&once);
        }
    }
    for (const auto* once : due) {
        std::ofstream(once->markerFile, std::ios::binary | std::ios::app);
        acting.merge(once->actions);
    }
    return acting;
}

// A real access violation, not a signal raised by hand: the sanitizers are told to keep out of
// the way so that the process dies as it would without them.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("address", "undefined")))
#endif
[[noreturn]] void
crashNow() {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
    for (;;) {
    }
}

[[noreturn]] void hangForEver() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

}  // namespace

void CallFault::merge(const CallFault& later) {
    if (later.delayMs) {
        delayMs = later.delayMs;
    }
    if (later.unmasked != FloatingPointUnmask::Nothing) {
        unmasked = later.unmasked;
    }
    crash = crash || later.crash;
    hang = hang || later.hang;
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
    onceFaults.insert(onceFaults.end(), later.onceFaults.begin(), later.onceFaults.end());
}

CallFault actBeforeAnswering(const CallFault& configured, const std::string& where) {
    CallFault fault = configured;
    fault.onceFaults.clear();
    fault.merge(actingOnceActions(configured.onceFaults));
    if (fault.delayMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(*fault.delayMs));
    }
    unmaskFloatingPointExceptions(fault.unmasked);
    if (fault.crash) {
        crashNow();
    }
    if (fault.hang) {
        hangForEver();
    }
    switch (fault.thrown) {
        case ThrowKind::StandardException:
            throw std::runtime_error("simulated fault in " + where);
        case ThrowKind::OtherException:
            throw 42;
        case ThrowKind::Nothing:
            break;
    }
    return fault;
}

twain_source::Answer faultAnswer(std::uint16_t returnCode) {
    const bool success = returnCode == twain::TWRC_SUCCESS;
    return {returnCode, success ? twain::TWCC_SUCCESS : twain::TWCC_BUMMER, false};
}

}  // namespace simscanner
