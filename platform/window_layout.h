#pragma once
// A window described as data, so that every window backend draws the same start-up window.
// Filled by the watcher; drawn by the platform's window system.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct WindowLayout {
    std::string title;  // Windows-1252
    int clientWidth = 0;
    int clientHeight = 0;
    // To be completed with the window system: background, banner, labels, icon.
};

}  // namespace platform
