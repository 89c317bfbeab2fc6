#pragma once
// The start-up window's look, as data that every window backend draws.

#include "platform/window_layout.h"

namespace watcher {

platform::WindowLayout startupWindowLayout();

}  // namespace watcher
