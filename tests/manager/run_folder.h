#pragma once
// A program of Quorvel copied into a folder of its own and run as a process, with its standard
// output and error kept; and the virtual source installed as quorvel-virtual.ds in a folder of
// data sources.

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <fstream>

#include "child_process.h"
#include "temp_folder.h"

namespace manager_testing {

struct Finished {
    int status = -1;  // the exit status, -1 when the program did not end by itself
    std::string out;
    std::string err;
};

// Runs `program` from `workingFolder` with its standard output in a file there, through a shell
// that only redirects.
inline Finished runProgram(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments,
                           const std::filesystem::path& workingFolder) {
    using namespace std::chrono_literals;
    const std::filesystem::path out = workingFolder / "stdout";
    std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" >'" + out.string() + "'",
                                   program.string()};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    testing_support::ChildProcess child("/bin/sh", shell, workingFolder.string(),
                                        (workingFolder / "stderr").string());
    Finished finished;
    if (child.waitForExit(30s) && WIFEXITED(child.status())) {
        finished.status = WEXITSTATUS(child.status());
    }
    std::ifstream in(out, std::ios::binary);
    finished.out = std::string(std::istreambuf_iterator<char>(in), {});
    finished.err = child.standardError();
    return finished;
}

// The virtual source's configuration: one source with a paper file beside it.
inline const char* const kVirtualSourceConfig =
    "[source]\n"
    "ProductName = Model X100\n"
    "Manufacturer = Lorvane\n"
    "paper = paper\n"
    "cap CAP_FEEDERLOADED = onevalue bool 0\n"
    "cap CAP_FEEDERENABLED = onevalue bool 1\n"
    "cap CAP_PAPERDETECTABLE = onevalue bool 1\n";

inline void installVirtualSource(const std::filesystem::path& sources) {
    std::filesystem::create_directories(sources / "quorvel-virtual");
    std::filesystem::copy_file(QUORVEL_VIRTUAL_DS,
                               sources / "quorvel-virtual" / "quorvel-virtual.ds",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace manager_testing
