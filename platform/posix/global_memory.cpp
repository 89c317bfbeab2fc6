// Global memory on POSIX follows the Linux data source manager: a handle is the heap pointer.

#include "platform/global_memory.h"

#include <malloc.h>

#include <cstdlib>

namespace platform {

GlobalHandle globalAlloc(std::size_t size) {
    return std::calloc(1, size == 0 ? 1 : size);
}
void* globalLock(GlobalHandle handle) {
    return handle;
}
void globalUnlock(GlobalHandle) {}
void globalFree(GlobalHandle handle) {
    std::free(handle);
}
std::size_t globalSize(GlobalHandle handle) {
    return handle != nullptr ? ::malloc_usable_size(handle) : 0;
}

}  // namespace platform
