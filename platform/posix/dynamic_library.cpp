#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/program_folder.h"

namespace platform {
namespace {

const char* multiarchFolder() {
#if defined(__x86_64__)
    return "/usr/lib/x86_64-linux-gnu/";
#elif defined(__i386__)
    return "/usr/lib/i386-linux-gnu/";
#elif defined(__aarch64__)
    return "/usr/lib/aarch64-linux-gnu/";
#else
    return "/usr/lib/";
#endif
}

}  // namespace

// The places searched, in order: the manager the environment names; else the standard's manager
// where it is installed, then Quorvel's own, beside the program (a program folder set up by
// quorvel-deploy, a build folder) or in lib/quorvel beside the program's bin folder (the
// package's /usr/bin).
std::vector<std::string> twainManagerSearchedPaths() {
    if (const char* configured = std::getenv("QUORVEL_TWAIN_DSM"); configured != nullptr) {
        return {configured};
    }
    const std::string folder = programFolder();
    return {"/usr/local/lib/libtwaindsm.so", "/usr/lib/libtwaindsm.so",
            std::string(multiarchFolder()) + "libtwaindsm.so", folder + "libquorvel-twaindsm.so",
            std::filesystem::path(folder + "../lib/quorvel/libquorvel-twaindsm.so")
                .lexically_normal()
                .string()};
}

// The first of them that is there; without any, the first place, which the message of a
// failed load names.
std::string twainManagerPath() {
    const std::vector<std::string> candidates = twainManagerSearchedPaths();
    for (const auto& candidate : candidates) {
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return candidates.front();
}

std::string twainManagerInstallAdvice() {
    return "install the TWAIN data source manager (libtwaindsm.so), or name its file in "
           "QUORVEL_TWAIN_DSM";
}

bool isRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

LibraryHandle loadLibraryQuietly(const std::string& path) {
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

EntryAddress findSymbol(LibraryHandle library, const char* name) {
    return ::dlsym(library, name);
}

void freeLibrary(LibraryHandle library) {
    if (library != nullptr) {
        ::dlclose(library);
    }
}

void keepLibraryLoaded(const void* address) {
    Dl_info info{};
    if (::dladdr(address, &info) != 0 && info.dli_fname != nullptr) {
        // Loaded already: this takes a reference that is never given back, and marks the
        // library as one that no dlclose unloads.
        ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

// A missing manager stays the quiet empty listing it has always been here.
std::string missingTwainManagerText() {
    return {};
}

}  // namespace platform
