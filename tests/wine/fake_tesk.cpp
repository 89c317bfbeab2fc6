// A stand-in for the scanning program, for the end-to-end test under Wine. Beside itself it
// appends one line per start to tesk-runs.txt: its command line, its working directory, whether
// it made a window, and whether Quorvel's start-up window and taskbar entry were still on
// screen, separated by tabs. When a file tesk-window lies beside it, it first makes a top-level
// window titled "Tesk", as the real program does while it scans, and keeps it until a file
// tesk-stop appears beside it (or two minutes pass, so that a forgotten one ends by itself).

#include <windows.h>

#include <string>

namespace {

constexpr UINT_PTR kStopCheckTimer = 1;
constexpr UINT kStopCheckIntervalMs = 100;
constexpr DWORD kLongestLifeMs = 120000;

std::string ownFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string whole(path, length);
    return whole.substr(0, whole.find_last_of("\\:") + 1);
}

bool exists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string currentDirectory() {
    char path[MAX_PATH] = {};
    const DWORD length = ::GetCurrentDirectoryA(MAX_PATH, path);
    return std::string(path, length < MAX_PATH ? length : 0);
}

// "shown" or "hidden"; "none" when there is no such window.
std::string visibility(const char* windowClass, const char* title) {
    const HWND window = ::FindWindowA(windowClass, title);
    if (window == nullptr) {
        return "none";
    }
    return ::IsWindowVisible(window) != FALSE ? "shown" : "hidden";
}

void recordStart(bool madeWindow) {
    const std::string line = std::string(::GetCommandLineA()) + "\t" + currentDirectory() + "\t" +
                             (madeWindow ? "window" : "no window") + "\t" +
                             visibility("TForm1", "Lorvane - Quorvel") + "\t" +
                             visibility("TApplication", "Quorvel") + "\r\n";
    const HANDLE file =
        ::CreateFileA((ownFolder() + "tesk-runs.txt").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    ::CloseHandle(file);
}

HWND makeTeskWindow() {
    return ::CreateWindowExA(0, "STATIC", "Tesk", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                             nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
}

// Runs the window's messages until the stop file appears or its time is up.
void keepWindowUntilStopped(HWND window) {
    const std::string stopFile = ownFolder() + "tesk-stop";
    const DWORD started = ::GetTickCount();
    ::SetTimer(nullptr, kStopCheckTimer, kStopCheckIntervalMs, nullptr);
    MSG msg{};
    while (!exists(stopFile) &&
           ::GetTickCount() - started<kLongestLifeMs&& ::GetMessageA(&msg, nullptr, 0, 0)> 0) {
        ::DispatchMessageA(&msg);
    }
    ::DestroyWindow(window);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (!exists(ownFolder() + "tesk-window")) {
        recordStart(false);
        return 0;
    }
    const HWND window = makeTeskWindow();
    // Recorded once the window exists, so that whoever reads the record can count on it.
    recordStart(window != nullptr);
    if (window != nullptr) {
        keepWindowUntilStopped(window);
    }
    return 0;
}
