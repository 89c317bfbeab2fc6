#pragma once
// The X11 window system is a module of its own, libquorvel-x11.so beside the executable, loaded
// only when a display is asked for: a headless watcher maps none of the X11 libraries.

#include <memory>
#include <string>

#include "platform/posix/window_system_backend.h"

namespace platform::posix {

inline constexpr const char* kX11ModuleFileName = "libquorvel-x11.so";

// The module's one entry, a C function: the window system on the display, owned by the caller;
// nullptr when the display cannot be opened.
inline constexpr const char* kX11ModuleEntry = "quorvel_open_x11_window_system";
using OpenX11WindowSystem = WindowSystemBackend* (*)(const char* displayName);

// Loads the module from `folder` (ending with "/") and opens `displayName` with it. Nothing when
// the display cannot be opened; nothing and one line on standard error when the module cannot be
// loaded. The module stays loaded for the life of the process.
std::unique_ptr<WindowSystemBackend> loadX11WindowSystem(const std::string& folder,
                                                         const char* displayName);

}  // namespace platform::posix
