// The floating-point guard on 32-bit Windows: the x87 control word, which the 32-bit code
// computes with, and MXCSR, which a driver built for SSE changes. The runtime's _control87 is not
// used: whether it reaches MXCSR depends on the runtime, and it says nothing of precision,
// flush-to-zero or denormals-are-zero.

#include "platform/floating_point.h"

#include <cpuid.h>

#include "platform/x86_floating_point_state.h"

namespace platform {
namespace {

// Every processor that runs a supported Windows has SSE; asked once all the same, since MXCSR
// does not exist without it.
bool hasSse() {
    static const bool present = [] {
        unsigned int eax = 0;
        unsigned int ebx = 0;
        unsigned int ecx = 0;
        unsigned int edx = 0;
        return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE) != 0;
    }();
    return present;
}

}  // namespace

FloatingPointExceptionsMasked::FloatingPointExceptionsMasked()
    : savedControl_(x86::x87ControlWord()),
      savedSseControl_(hasSse() ? x86::sseControlStatus() : 0) {
    const auto maskedX87 = static_cast<std::uint16_t>(savedControl_ | x86::kX87ExceptionMasks);
    if (maskedX87 != savedControl_) {
        x86::setX87ControlWord(maskedX87);
    }
    if (hasSse() && (savedSseControl_ & x86::kSseExceptionMasks) != x86::kSseExceptionMasks) {
        x86::setSseControlStatus(savedSseControl_ | x86::kSseExceptionMasks);
    }
}

// The driver's own sticky MXCSR flags go with the control part it changed; left alone when it
// changed nothing, they raise nothing while the masks are set.
FloatingPointExceptionsMasked::~FloatingPointExceptionsMasked() {
    if (x86::x87ControlWord() != savedControl_) {
        x86::setX87ControlWord(static_cast<std::uint16_t>(savedControl_));
    }
    if (hasSse() &&
        (x86::sseControlStatus() & x86::kSseControl) != (savedSseControl_ & x86::kSseControl)) {
        x86::setSseControlStatus(savedSseControl_);
    }
}

}  // namespace platform
