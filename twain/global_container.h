#pragma once
// A TWAIN container in moveable global memory, held for the length of one capability operation
// and given back when it goes out of scope, whatever happened in between.

#include <cstddef>
#include <cstdint>

#include "platform/global_memory.h"
#include "twain/container_bytes.h"

namespace twain {

class GlobalContainer {
  public:
    // Takes over a container the source allocated. Its size is only known as an upper bound.
    static GlobalContainer adopt(platform::GlobalHandle handle);
    // A zero-filled container of exactly `size` bytes; not valid when the memory cannot be had.
    static GlobalContainer allocate(std::uint64_t size);

    GlobalContainer(GlobalContainer&& other) noexcept;
    GlobalContainer& operator=(GlobalContainer&&) = delete;
    GlobalContainer(const GlobalContainer&) = delete;
    GlobalContainer& operator=(const GlobalContainer&) = delete;
    ~GlobalContainer();

    bool valid() const { return handle_ != nullptr; }
    platform::GlobalHandle handle() const { return handle_; }
    // The bytes that may be read or written through the handle.
    std::size_t size() const { return size_; }

  private:
    GlobalContainer(platform::GlobalHandle handle, std::size_t size)
        : handle_(handle), size_(size) {}

    platform::GlobalHandle handle_;
    std::size_t size_;
};

// The bytes of a locked container; unlocked when it goes out of scope. Declared after the
// container it locks, it is unlocked before the container is freed.
class ContainerLock {
  public:
    explicit ContainerLock(const GlobalContainer& container);
    ContainerLock(const ContainerLock&) = delete;
    ContainerLock& operator=(const ContainerLock&) = delete;
    ~ContainerLock();

    bool locked() const { return data_ != nullptr; }
    // Empty when the container could not be locked.
    ContainerBytes bytes() const { return {data_, data_ != nullptr ? size_ : 0}; }

  private:
    platform::GlobalHandle handle_;
    std::byte* data_;
    std::size_t size_;
};

}  // namespace twain
