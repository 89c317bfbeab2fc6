// Other processes on POSIX, read from /proc: the executable each one runs, its command line,
// and its start in clock ticks after the machine's boot.

#include "platform/running_processes.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

namespace platform {
namespace {

std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : path;
}

std::string readLink(const std::string& path) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    target.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return target;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first two words of the command line: the program, and for a script run through its
// interpreter the script's path.
bool commandRuns(const std::string& commandLine, const std::string& path) {
    const std::size_t first = commandLine.find('\0');
    if (first == std::string::npos) {
        return false;
    }
    const std::string program = commandLine.substr(0, first);
    const std::size_t second = commandLine.find('\0', first + 1);
    const std::string script = second == std::string::npos
                                   ? std::string()
                                   : commandLine.substr(first + 1, second - first - 1);
    return program == path || script == path;
}

// The fields of /proc/ID/stat after the command's name, which may hold blanks and brackets.
std::optional<std::vector<std::string>> statFields(long id) {
    const std::string text = readText("/proc/" + std::to_string(id) + "/stat");
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream rest(text.substr(end + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) {
        fields.push_back(field);
    }
    return fields;
}

std::optional<long long> bootTime() {
    std::istringstream in(readText("/proc/stat"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("btime ", 0) == 0) {
            return std::stoll(line.substr(6));
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<long> processesRunning(const std::string& path) {
    const std::string target = resolved(path);
    std::vector<long> ids;
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc) {
        return ids;
    }
    while (const dirent* entry = ::readdir(proc.get())) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) {
            continue;
        }
        const std::string folder = std::string("/proc/") + entry->d_name;
        if (readLink(folder + "/exe") == target ||
            commandRuns(readText(folder + "/cmdline"), target)) {
            if (processStartTime(std::atol(entry->d_name))) {
                ids.push_back(std::atol(entry->d_name));
            }
        }
    }
    return ids;
}

std::optional<LocalTime> processStartTime(long id) {
    // The state is the first field after the name; the start, in clock ticks after the boot,
    // the twentieth.
    constexpr std::size_t kState = 0;
    constexpr std::size_t kStartTicks = 19;
    const auto fields = statFields(id);
    const auto boot = bootTime();
    if (!fields || fields->size() <= kStartTicks || (*fields)[kState] == "Z" ||
        (*fields)[kState] == "X" || !boot) {
        return std::nullopt;
    }
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    const time_t started =
        static_cast<time_t>(*boot + std::stoll((*fields)[kStartTicks]) / ticksPerSecond);
    tm local{};
    ::localtime_r(&started, &local);
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace platform
