#include "platform/floating_point.h"

#include <cfenv>

namespace platform {

FloatingPointExceptionsMasked::FloatingPointExceptionsMasked()
    : saved_(static_cast<std::uint32_t>(::fegetexcept())) {
    ::fedisableexcept(FE_ALL_EXCEPT);
}

FloatingPointExceptionsMasked::~FloatingPointExceptionsMasked() {
    ::fedisableexcept(FE_ALL_EXCEPT);
    ::feenableexcept(static_cast<int>(saved_));
}

}  // namespace platform
