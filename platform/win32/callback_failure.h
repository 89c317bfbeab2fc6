#pragma once
// Exceptions must not unwind through the Windows frames between DispatchMessageA and a timer
// or window procedure. A procedure keeps the exception of its callback here, and the dispatch
// raises it again once DispatchMessageA has returned, so callers see it as on every backend.

#include <exception>

namespace platform::win32 {

void keepCallbackFailure(std::exception_ptr failure);

// Raises the kept exception, if any, and forgets it.
void rethrowCallbackFailure();

}  // namespace platform::win32
