#pragma once

namespace platform {

// This process's id, as the system shows it.
long currentProcessId();

}  // namespace platform
