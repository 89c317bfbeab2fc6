/*
 * Owns a block of moveable global memory and its locks. allocate or adopt produces a
 * GlobalContainer that frees its handle when destroyed. ContainerLock maps that handle to bytes
 * for one scope and unlocks only when its lock succeeded.
 */
#include "twain/global_container.h"

#include <limits>

namespace twain {

GlobalContainer GlobalContainer::adopt(platform::GlobalHandle handle) {
    // The size is the platform's size for the handle, which may be larger than what the source
    // wrote.
    return GlobalContainer(handle, platform::globalSize(handle));
}

GlobalContainer GlobalContainer::allocate(std::uint64_t size) {
    // On a 32-bit system a container size worked out in 64 bits may not fit the address space.
    if (size > std::numeric_limits<std::size_t>::max()) {
        return GlobalContainer(nullptr, 0);
    }
    const auto bytes = static_cast<std::size_t>(size);
    platform::GlobalHandle handle = platform::globalAlloc(bytes);
    // A failed allocation gets size 0, so a lock over it exposes no bytes.
    return GlobalContainer(handle, handle != nullptr ? bytes : 0);
}

GlobalContainer::GlobalContainer(GlobalContainer&& other) noexcept
    : handle_(other.handle_), size_(other.size_) {
    // Emptying the moved-from object keeps its destructor from freeing the same handle a second
    // time.
    other.handle_ = nullptr;
    other.size_ = 0;
}

GlobalContainer::~GlobalContainer() {
    if (handle_ != nullptr) {
        platform::globalFree(handle_);
    }
}

ContainerLock::ContainerLock(const GlobalContainer& container)
    : handle_(container.handle()),
      data_(handle_ != nullptr ? static_cast<std::byte*>(platform::globalLock(handle_)) : nullptr),
      size_(container.size()) {}

ContainerLock::~ContainerLock() {
    // Unlocking only after a lock that returned data keeps lock and unlock calls paired.
    if (data_ != nullptr) {
        platform::globalUnlock(handle_);
    }
}

}  // namespace twain
