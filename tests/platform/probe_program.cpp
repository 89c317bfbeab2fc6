// A program for the launch tests to start. It records how it was started in "started" beside
// itself: the number of arguments, the first one, its working folder and, on Windows, how it
// was asked to show its window. The record appears whole, by renaming a finished file.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/program_folder.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

std::string showCommand() {
#if defined(_WIN32)
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    ::GetStartupInfoA(&startup);
    if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0) {
        return "default";
    }
    return std::to_string(startup.wShowWindow);
#else
    return "none";
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = platform::programFolder();
    {
        std::ofstream record(folder / "started.part", std::ios::binary);
        record << (argc - 1) << '|' << (argc > 1 ? argv[1] : "") << '|'
               << std::filesystem::current_path().string() << '|' << showCommand();
    }
    std::filesystem::rename(folder / "started.part", folder / "started");
    return 0;
}
