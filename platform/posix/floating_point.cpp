#include "platform/floating_point.h"

#include <cfenv>

namespace platform {

// Writing the control words is much dearer than reading them, and around a driver call the
// masks are usually all set already: they are written only when they differ.
FloatingPointExceptionsMasked::FloatingPointExceptionsMasked()
    : saved_(static_cast<std::uint32_t>(::fegetexcept())) {
    if (saved_ != 0) {
        ::fedisableexcept(FE_ALL_EXCEPT);
    }
}

FloatingPointExceptionsMasked::~FloatingPointExceptionsMasked() {
    if (static_cast<std::uint32_t>(::fegetexcept()) != saved_) {
        ::fedisableexcept(FE_ALL_EXCEPT);
        ::feenableexcept(static_cast<int>(saved_));
    }
}

}  // namespace platform
