#pragma once
// Keeps a driver call from changing the caller's floating-point state. While the guard lives,
// every floating-point exception is masked; when it goes, also when an exception passes through,
// the caller's state comes back whole: on x86 the x87 control word (its six exception masks,
// precision and rounding) and the control part of MXCSR (exception masks, rounding,
// flush-to-zero, denormals-are-zero). The words are read at both ends, which is cheap, and
// written only where they differ, which is not.

#include <cstdint>

namespace platform {

class FloatingPointExceptionsMasked {
  public:
    FloatingPointExceptionsMasked();
    ~FloatingPointExceptionsMasked();
    FloatingPointExceptionsMasked(const FloatingPointExceptionsMasked&) = delete;
    FloatingPointExceptionsMasked& operator=(const FloatingPointExceptionsMasked&) = delete;

  private:
    // On x86 the x87 control word and MXCSR; elsewhere the enabled exceptions and the rounding
    // mode as <cfenv> knows them.
    std::uint32_t savedControl_;
    std::uint32_t savedSseControl_;
};

}  // namespace platform
