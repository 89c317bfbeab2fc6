// The planted library test's control: loads uxtheme.dll by name as the window system does, with
// the search the programs start with when given "limited", else with the system's default
// search, which looks in the program's own folder first. Exit status 0 when a library was
// loaded, 1 when none was.

#include <cstring>

#include "platform/library_search.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "limited") == 0) {
        platform::limitLibrarySearch();
    }
    return ::LoadLibraryA("uxtheme.dll") != nullptr ? 0 : 1;
}
