#pragma once
// The program's pictures, built into the executable from the files beside this header. The
// Windows build's resource script names the same files.

#include <cstdint>
#include <span>

namespace watcher::resources {

// banner.bmp, whole: the start-up window's banner, 114 x 25, 32 bits per pixel, bottom-up.
std::span<const std::uint8_t> banner();

// quorvel.ico, whole: the program's icon, images of 64, 32, 24 and 16 pixels, 32 bits per pixel.
std::span<const std::uint8_t> programIcon();

}  // namespace watcher::resources
