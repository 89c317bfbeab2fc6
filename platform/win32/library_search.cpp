#include "platform/library_search.h"

#include <algorithm>
#include <string>

#include "platform/win32/windows_api.h"

namespace platform {
namespace {

std::wstring withoutTrailingSeparator(std::wstring folder) {
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) {
        folder.pop_back();
    }
    return folder;
}

std::wstring programFolderW() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring program(path, length < MAX_PATH ? length : 0);
    const std::size_t separator = program.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : program.substr(0, separator);
}

bool sameFolder(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The folders of PATH, as the system's default search had them, except the program's own.
// AddDllDirectory takes only full paths, so "." and other relative entries (the current folder,
// which the Startup shortcut makes the program's) are left out too.
void addPathFolders(const std::wstring& programFolder) {
    const DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    std::wstring path(size, L'\0');
    path.resize(::GetEnvironmentVariableW(L"PATH", path.data(), size));
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(L';', start), path.size());
        const std::wstring folder = withoutTrailingSeparator(path.substr(start, end - start));
        if (!folder.empty() && !sameFolder(folder, programFolder)) {
            ::AddDllDirectory(folder.c_str());
        }
        start = end + 1;
    }
}

}  // namespace

// The system's default search, less the program's folder and the current folder: the system
// folder, the Windows folder (only administrators may write either) and PATH. A scanner driver is
// loaded by the TWAIN manager by its full path, and its own imports are looked for where the
// manager's load says (the driver's folder first, with the altered search path) and then in
// these folders, as before.
void limitLibrarySearch() {
    if (!::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_USER_DIRS)) {
        return;  // a system without it searches as it always has
    }
    wchar_t windowsFolder[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(windowsFolder, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        ::AddDllDirectory(windowsFolder);
    }
    addPathFolders(withoutTrailingSeparator(programFolderW()));
}

}  // namespace platform
