#pragma once
// The start-up window's look, as data that every window backend draws: a banner and the word
// that the watcher is starting, in French and in English, on a dark blue ground.

#include "platform/window_layout.h"

namespace watcher {

platform::WindowLayout startupWindowLayout();

}  // namespace watcher
