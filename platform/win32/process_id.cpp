/*
 * Reports the calling process's system id as a long.
 */
#include "platform/process_id.h"

#include "platform/win32/windows_api.h"

namespace platform {

long currentProcessId() {
    return static_cast<long>(::GetCurrentProcessId());
}

}  // namespace platform
