// A library planted beside a program under a system library's name (built as uxtheme.dll,
// which the window system loads by name once the first window is made). Loaded, it says so in
// planted-library-loaded.txt beside itself, with the program that loaded it, and refuses the
// load, so that the program goes on with the system's own.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) {
        return TRUE;
    }
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(self, path, MAX_PATH);
    char* slash = std::strrchr(path, '\\');
    if (length == 0 || length >= MAX_PATH || slash == nullptr) {
        return FALSE;
    }
    std::strcpy(slash + 1, "planted-library-loaded.txt");
    char program[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, program, MAX_PATH);
    const HANDLE marker = ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ::WriteFile(marker, program, static_cast<DWORD>(std::strlen(program)), &written, nullptr);
        ::WriteFile(marker, "\r\n", 2, &written, nullptr);
        ::CloseHandle(marker);
    }
    return FALSE;
}
