#pragma once
// Moveable global memory, in which TWAIN containers travel between the client and a source.

#include <cstddef>
#include <cstdint>

namespace platform {

using GlobalHandle = void*;

// Moveable, zero-filled; nullptr when the memory cannot be had.
GlobalHandle globalAlloc(std::size_t size);
void* globalLock(GlobalHandle handle);
void globalUnlock(GlobalHandle handle);
void globalFree(GlobalHandle handle);

// The number of bytes that may be read through the handle. On POSIX a block the other side
// allocated is known only as an upper bound.
std::size_t globalSize(GlobalHandle handle);

}  // namespace platform
