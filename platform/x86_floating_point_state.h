#pragma once
// The x86 floating-point control registers, for the backends' floating-point guard: the x87
// control word and MXCSR, read and written with the processor's own instructions. Only the
// non-waiting x87 forms are used, so that an exception a driver left pending is never raised
// here.

#include <cstdint>

#if defined(__i386__) || defined(__x86_64__)

namespace platform::x86 {

// x87 control word: invalid, denormal, zero divide, overflow, underflow, precision.
inline constexpr std::uint16_t kX87ExceptionMasks = 0x003F;
// MXCSR: the same six masks in bits 7 to 12.
inline constexpr std::uint32_t kSseExceptionMasks = 0x1F80;
// MXCSR's control part: denormals-are-zero, the masks, rounding and flush-to-zero. Bits 0 to 5
// are the sticky exception flags.
inline constexpr std::uint32_t kSseControl = 0xFFC0;

inline std::uint16_t x87ControlWord() {
    std::uint16_t word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

// The pending exception flags are cleared first: with them set, loading a word that unmasks
// them would raise at the next x87 instruction, far from the driver that set them.
inline void setX87ControlWord(std::uint16_t word) {
    asm volatile("fnclex\n\tfldcw %0" : : "m"(word));
}

inline std::uint32_t sseControlStatus() {
    std::uint32_t word = 0;
    asm volatile("stmxcsr %0" : "=m"(word));
    return word;
}

inline void setSseControlStatus(std::uint32_t word) {
    asm volatile("ldmxcsr %0" : : "m"(word));
}

}  // namespace platform::x86

#endif
