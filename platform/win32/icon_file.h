#pragma once
// Icons made from the images of an ICO file held in memory, such as the layout's icon.

#include <cstdint>
#include <span>

#include "platform/win32/windows_api.h"

namespace platform::win32 {

// An icon of `size` pixels square from the file's image of that size, or, without one, from
// its largest image, scaled. Null for a file without a usable image. The caller destroys it.
HICON iconFromFile(std::span<const std::uint8_t> file, int size);

}  // namespace platform::win32
