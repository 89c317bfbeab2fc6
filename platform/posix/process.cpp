// Process-level services on POSIX: program folder, local time, locale comparison, the crash
// reporter.

#include <unistd.h>

#include <cctype>
#include <iostream>
#include <string>

#include "platform/crash_reporter.h"
#include "platform/local_time.h"
#include "platform/posix/clock.h"
#include "platform/program_folder.h"
#include "platform/text_compare.h"

namespace platform {

std::string programFolder() {
    // readlink does not add a terminator, so the returned length trims the buffer. On failure the
    // path stays empty.
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    path.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    // "/usr/bin/quorvel" gives "/usr/bin/". A path without a slash, or an empty one, gives npos +
    // 1 = 0, so the result is empty.
    return path.substr(0, path.find_last_of('/') + 1);
}

LocalTime localTime() {
    return posix::clock().localTime();
}

// Comparison goes byte by byte through tolower in the current C locale, so bytes of a multibyte
// character are never folded together.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int left = std::tolower(static_cast<unsigned char>(a[i]));
        const int right = std::tolower(static_cast<unsigned char>(b[i]));
        if (left != right) {
            return false;
        }
    }
    return true;
}

void reportCrash(std::string_view message) {
    std::cerr << "quorvel: " << message << std::endl;
}

}  // namespace platform
