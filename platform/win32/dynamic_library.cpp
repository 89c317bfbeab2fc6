#include "platform/dynamic_library.h"

#include "platform/win32/windows_api.h"

namespace platform {
namespace {

constexpr UINT kWindowsDirectoryCapacity = 256;

// No box for a file that cannot be opened.
constexpr UINT kQuietErrorMode = 0x8000;

std::string windowsDirectory() {
    char buffer[kWindowsDirectoryCapacity] = {};
    const UINT length = ::GetWindowsDirectoryA(buffer, kWindowsDirectoryCapacity);
    // A longer folder does not fit and leaves nothing in the buffer.
    return std::string(buffer, length < kWindowsDirectoryCapacity ? length : 0);
}

}  // namespace

std::string twainManagerPath() {
    std::string path = windowsDirectory();
    if (!path.empty() && path.back() != ':') {
        path += '\\';
    }
    return path + "TWAIN_32.DLL";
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

}  // namespace platform
