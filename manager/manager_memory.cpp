/*
 * Builds the entry-point record that hands out the platform's global memory functions. Lock and
 * unlock give back null for a null handle or do nothing with it, and do not call the platform in
 * that case.
 */
#include "manager/manager_memory.h"

#include "platform/global_memory.h"

namespace manager {
namespace {

void* TWAIN_CALL allocate(std::uint32_t size) {
    return platform::globalAlloc(size);
}
void TWAIN_CALL release(void* handle) {
    platform::globalFree(handle);
}
void* TWAIN_CALL lock(void* handle) {
    return handle != nullptr ? platform::globalLock(handle) : nullptr;
}
void TWAIN_CALL unlock(void* handle) {
    if (handle != nullptr) {
        platform::globalUnlock(handle);
    }
}

}  // namespace

twain::TW_ENTRYPOINT managerEntryPoint(twain::DSMENTRYPROC entry) {
    return twain::TW_ENTRYPOINT{
        sizeof(twain::TW_ENTRYPOINT), entry, allocate, release, lock, unlock};
}

}  // namespace manager
