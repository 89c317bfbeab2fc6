/*
 * Gives the current process's id from getpid, as a long.
 */
#include "platform/process_id.h"

#include <unistd.h>

namespace platform {

long currentProcessId() {
    return ::getpid();
}

}  // namespace platform
