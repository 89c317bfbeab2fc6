// The floating-point control word on Win32: the six exception-mask bits, saved, set while the
// guard lives and put back afterwards. The runtime's _control87 keeps the x87 and, where the
// processor has one, the SSE control word in step.

#include "platform/floating_point.h"

#include <float.h>

namespace platform {
namespace {

unsigned int exceptionMasks() {
    return ::_control87(0, 0) & _MCW_EM;
}

}  // namespace

FloatingPointExceptionsMasked::FloatingPointExceptionsMasked() : saved_(exceptionMasks()) {
    ::_control87(_MCW_EM, _MCW_EM);
}

FloatingPointExceptionsMasked::~FloatingPointExceptionsMasked() {
    ::_control87(saved_, _MCW_EM);
}

}  // namespace platform
