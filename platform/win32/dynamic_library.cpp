#include "platform/dynamic_library.h"

#include "platform/win32/windows_api.h"

namespace platform {
namespace {

constexpr UINT kFolderCapacity = 256;

// No box for a file that cannot be opened.
constexpr UINT kQuietErrorMode = 0x8000;

// A longer folder does not fit and leaves nothing in the buffer.
std::string folderText(const char* buffer, UINT length) {
    return std::string(buffer, length < kFolderCapacity ? length : 0);
}

std::string inFolder(std::string folder, const char* file) {
    if (!folder.empty() && folder.back() != ':') {
        folder += '\\';
    }
    return folder + file;
}

#if defined(_WIN64)
// Windows has no 64-bit TWAIN_32.DLL: a 64-bit program sees 64-bit drivers only through the
// TWAIN 2 manager, which their installers put in the system folder. It is named by its full
// path there, so a DLL of the same name beside the program or on the search path is never
// loaded in its place.
std::string systemFolderManagerPath() {
    char buffer[kFolderCapacity] = {};
    return inFolder(folderText(buffer, ::GetSystemDirectoryA(buffer, kFolderCapacity)),
                    "TWAINDSM.DLL");
}
#else
std::string windowsFolderManagerPath() {
    char buffer[kFolderCapacity] = {};
    return inFolder(folderText(buffer, ::GetWindowsDirectoryA(buffer, kFolderCapacity)),
                    "TWAIN_32.DLL");
}
#endif

}  // namespace

std::string twainManagerPath() {
#if defined(_WIN64)
    return systemFolderManagerPath();
#else
    return windowsFolderManagerPath();
#endif
}

// Windows has one place for the manager, and nothing else is tried.
std::vector<std::string> twainManagerSearchedPaths() {
    return {twainManagerPath()};
}

std::string twainManagerInstallAdvice() {
    return "the TWAIN data source manager comes with the scanner's driver: install the driver";
}

std::string missingTwainManagerText() {
#if defined(_WIN64)
    const std::string path = twainManagerPath();
    if (isRegularFile(path)) {
        return {};
    }
    return "the TWAIN 2 data source manager is not installed: there is no " + path;
#else
    // A missing TWAIN_32.DLL stays the quiet empty listing it has always been.
    return {};
#endif
}

bool isRegularFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

LibraryHandle loadLibraryQuietly(const std::string& path) {
    const UINT previousMode = ::SetErrorMode(kQuietErrorMode);
    const HMODULE library = ::LoadLibraryA(path.c_str());
    ::SetErrorMode(previousMode);
    return library;
}

EntryAddress findSymbol(LibraryHandle library, const char* name) {
    return reinterpret_cast<EntryAddress>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void freeLibrary(LibraryHandle library) {
    if (library != nullptr) {
        ::FreeLibrary(static_cast<HMODULE>(library));
    }
}

void keepLibraryLoaded(const void* address) {
    HMODULE module = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         static_cast<LPCSTR>(address), &module);
}

}  // namespace platform
