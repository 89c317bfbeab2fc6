// Starts the scanning program as Windows' ShellExecute would run it: the name loses the blanks
// and dots that end it, no shell or PATH search is involved, and the program is detached into a
// session of its own so that it outlives the watcher and never becomes its zombie.

#include "platform/shell.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

std::string withoutTrailingBlanksAndDots(std::string path) {
    while (!path.empty() && (path.back() == ' ' || path.back() == '.')) {
        path.pop_back();
    }
    return path;
}

[[noreturn]] void execDetached(const std::string& program, const std::string& argument) {
    ::setsid();
    if (::fork() != 0) {
        ::_exit(0);  // the intermediate child; the grandchild is adopted by init
    }
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    char* const arguments[] = {const_cast<char*>(program.c_str()),
                               const_cast<char*>(argument.c_str()), nullptr};
    ::execv(program.c_str(), arguments);
    ::_exit(127);
}

}  // namespace

void startProgramHidden(WindowHandle, const std::string& path, const std::string& argument) {
    const std::string program = withoutTrailingBlanksAndDots(path);
    const pid_t child = ::fork();
    if (child == 0) {
        execDetached(program, argument);
    }
    if (child > 0) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace platform
