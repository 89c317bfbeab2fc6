#pragma once
// What the process holds, as /proc tells it: resident memory, open descriptors and mappings.

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

struct ProcessUsage {
    // Pages the allocator may touch or give back from one moment to the next without any
    // growth behind it.
    static constexpr std::size_t kResidentNoise = 256 * 1024;

    std::size_t residentBytes = 0;
    std::size_t openDescriptors = 0;
    std::size_t mappings = 0;

    static ProcessUsage now() {
        ProcessUsage usage;
        std::ifstream statm("/proc/self/statm");
        std::size_t sizePages = 0;
        std::size_t residentPages = 0;
        statm >> sizePages >> residentPages;
        usage.residentBytes = residentPages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            (void)entry;
            ++usage.openDescriptors;
        }
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);) {
            ++usage.mappings;
        }
        return usage;
    }

    // The address sanitizer keeps freed memory in quarantine, so resident memory grows under it
    // whether or not anything leaks; its leak check stands in for this one there.
    static constexpr bool residentMemoryIsMeaningful() { return !kAddressSanitizer; }
};

}  // namespace testing_support
