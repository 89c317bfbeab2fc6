/*
 * Gives the text logged for a standard exception: a fixed message for allocation failure,
 * otherwise what().
 */
#include "platform/failure.h"

#include <new>

namespace platform {

std::string failureMessage(const std::exception& failure) {
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
        return "M\xE9moire insuffisante";
    }
    return failure.what();
}

}  // namespace platform
