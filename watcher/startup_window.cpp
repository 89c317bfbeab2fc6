#include "watcher/startup_window.h"

namespace watcher {

platform::WindowLayout startupWindowLayout() {
    platform::WindowLayout layout;
    layout.title = "Lorvane - Quorvel";
    layout.clientWidth = 341;
    layout.clientHeight = 137;
    return layout;
}

}  // namespace watcher
