#include "platform/win32/callback_failure.h"

#include <utility>

namespace platform::win32 {
namespace {

// One thread dispatches; a second failure before the first is raised cannot happen, because
// each dispatch raises what its own procedure kept.
std::exception_ptr& keptFailure() {
    static std::exception_ptr failure;
    return failure;
}

}  // namespace

void keepCallbackFailure(std::exception_ptr failure) {
    keptFailure() = std::move(failure);
}

void rethrowCallbackFailure() {
    std::exception_ptr failure = std::exchange(keptFailure(), nullptr);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace platform::win32
