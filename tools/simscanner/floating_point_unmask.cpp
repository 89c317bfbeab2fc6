/*
 * Unmasks floating-point exceptions on request: on x86 by clearing the mask bits in the x87
 * control word and in MXCSR, elsewhere through the C library's fenv calls, with the entry point
 * choosing one register or both.
 */
#include "tools/simscanner/floating_point_unmask.h"

#include <cstdint>

#if !defined(__i386__) && !defined(__x86_64__)
#include <cfenv>
#endif

namespace simscanner {
namespace {

#if defined(__i386__) || defined(__x86_64__)

constexpr std::uint16_t kX87ExceptionMasks = 0x003F;
constexpr std::uint32_t kSseExceptionMasks = 0x1F80;

void unmaskX87() {
    std::uint16_t control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    control = static_cast<std::uint16_t>(control & ~kX87ExceptionMasks);
    // fnclex comes before fldcw because a flag already pending in the status word would raise an
    // exception at the next x87 instruction once it is unmasked.
    asm volatile("fnclex\n\tfldcw %0" : : "m"(control));
}

void unmaskSse() {
    std::uint32_t control = 0;
    asm volatile("stmxcsr %0" : "=m"(control));
    control &= ~kSseExceptionMasks;
    asm volatile("ldmxcsr %0" : : "m"(control));
}

#else

// Elsewhere the one control register the C library knows.
void unmaskX87() {
    ::feclearexcept(FE_ALL_EXCEPT);
    ::feenableexcept(FE_ALL_EXCEPT);
}

void unmaskSse() {
    unmaskX87();
}

#endif

}  // namespace

void unmaskFloatingPointExceptions(FloatingPointUnmask which) {
    if (which == FloatingPointUnmask::X87 || which == FloatingPointUnmask::All) {
        unmaskX87();
    }
    if (which == FloatingPointUnmask::Sse || which == FloatingPointUnmask::All) {
        unmaskSse();
    }
}

}  // namespace simscanner
