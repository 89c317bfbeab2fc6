// Moveable global memory on Win32: a handle is not an address, so a block is reached only
// between lock and unlock.

#include "platform/global_memory.h"

#include "platform/win32/windows_api.h"

namespace platform {

GlobalHandle globalAlloc(std::size_t size) {
    return ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
}

void* globalLock(GlobalHandle handle) {
    return ::GlobalLock(handle);
}

void globalUnlock(GlobalHandle handle) {
    ::GlobalUnlock(handle);
}

void globalFree(GlobalHandle handle) {
    ::GlobalFree(handle);
}

std::size_t globalSize(GlobalHandle handle) {
    return ::GlobalSize(handle);
}

}  // namespace platform
