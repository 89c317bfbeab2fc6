#pragma once
// Masks every floating-point exception while it lives and restores the previous masks after,
// also when an exception passes through.

#include <cstdint>

namespace platform {

class FloatingPointExceptionsMasked {
  public:
    FloatingPointExceptionsMasked();
    ~FloatingPointExceptionsMasked();
    FloatingPointExceptionsMasked(const FloatingPointExceptionsMasked&) = delete;
    FloatingPointExceptionsMasked& operator=(const FloatingPointExceptionsMasked&) = delete;

  private:
    std::uint32_t saved_;
};

}  // namespace platform
