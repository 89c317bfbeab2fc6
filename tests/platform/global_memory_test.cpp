// Moveable global memory, on every backend.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/global_memory.h"

namespace platform {
namespace {

TEST(GlobalMemory, ABlockIsZeroedAtLeastAsLargeAsAskedAndKeepsItsBytesBetweenLocks) {
    // Sizes from a single byte up to 65536 bytes.
    for (const std::size_t size :
         {std::size_t{1}, std::size_t{6}, std::size_t{22}, std::size_t{65536}}) {
        const GlobalHandle handle = globalAlloc(size);
        ASSERT_NE(handle, nullptr) << size;
        // globalSize may report more than was asked, so only a lower bound is checked.
        EXPECT_GE(globalSize(handle), size);

        auto* bytes = static_cast<unsigned char*>(globalLock(handle));
        ASSERT_NE(bytes, nullptr) << size;
        for (std::size_t i = 0; i < size; ++i) {
            // Only the asked bytes are checked for zero; any extra bytes past the size are not.
            ASSERT_EQ(bytes[i], 0) << "byte " << i << " of " << size;
        }
        std::memset(bytes, 0xA5, size);
        globalUnlock(handle);

        const auto* again = static_cast<const unsigned char*>(globalLock(handle));
        ASSERT_NE(again, nullptr);
        // After an unlock and a fresh lock the first and last bytes must still hold the pattern;
        // for size 1 they are the same byte.
        EXPECT_EQ(again[0], 0xA5);
        EXPECT_EQ(again[size - 1], 0xA5);
        globalUnlock(handle);
        globalFree(handle);
    }
}

}  // namespace
}  // namespace platform
