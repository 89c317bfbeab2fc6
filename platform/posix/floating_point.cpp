#include "platform/floating_point.h"

#if defined(__i386__) || defined(__x86_64__)
#include "platform/x86_floating_point_state.h"
#else
#include <cfenv>
#endif

namespace platform {

#if defined(__i386__) || defined(__x86_64__)

// Every x86-64 processor, and every x86 one Linux still runs on here, has SSE: both registers
// are always there.
FloatingPointExceptionsMasked::FloatingPointExceptionsMasked()
    : savedControl_(x86::x87ControlWord()), savedSseControl_(x86::sseControlStatus()) {
    const auto maskedX87 = static_cast<std::uint16_t>(savedControl_ | x86::kX87ExceptionMasks);
    if (maskedX87 != savedControl_) {
        x86::setX87ControlWord(maskedX87);
    }
    if ((savedSseControl_ & x86::kSseExceptionMasks) != x86::kSseExceptionMasks) {
        x86::setSseControlStatus(savedSseControl_ | x86::kSseExceptionMasks);
    }
}

// The driver's own sticky MXCSR flags go with the control part it changed; left alone when it
// changed nothing, they raise nothing while the masks are set.
FloatingPointExceptionsMasked::~FloatingPointExceptionsMasked() {
    if (x86::x87ControlWord() != savedControl_) {
        x86::setX87ControlWord(static_cast<std::uint16_t>(savedControl_));
    }
    if ((x86::sseControlStatus() & x86::kSseControl) != (savedSseControl_ & x86::kSseControl)) {
        x86::setSseControlStatus(savedSseControl_);
    }
}

#else

// Elsewhere <cfenv> is all there is: the enabled exceptions and the rounding mode.
FloatingPointExceptionsMasked::FloatingPointExceptionsMasked()
    : savedControl_(static_cast<std::uint32_t>(::fegetexcept())),
      savedSseControl_(static_cast<std::uint32_t>(::fegetround())) {
    if (savedControl_ != 0) {
        ::fedisableexcept(FE_ALL_EXCEPT);
    }
}

FloatingPointExceptionsMasked::~FloatingPointExceptionsMasked() {
    if (static_cast<std::uint32_t>(::fegetexcept()) != savedControl_) {
        ::feclearexcept(FE_ALL_EXCEPT);
        ::fedisableexcept(FE_ALL_EXCEPT);
        ::feenableexcept(static_cast<int>(savedControl_));
    }
    if (static_cast<std::uint32_t>(::fegetround()) != savedSseControl_) {
        ::fesetround(static_cast<int>(savedSseControl_));
    }
}

#endif

}  // namespace platform
