// Files on Win32, opened with the sharing modes the system relies on: a reader shares with
// readers only, a writer shares with nobody.

#include "platform/files.h"

#include "platform/failure.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

class FileHandle {
  public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (isOpen()) {
            ::CloseHandle(handle_);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

constexpr DWORD kSystemTextCapacity = 256;

bool isTrimmedAtEnd(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || c == '.';
}

int lastError() {
    return static_cast<int>(::GetLastError());
}

}  // namespace

std::string systemErrorText(int errorCode) {
    char buffer[kSystemTextCapacity] = {};
    // Inserts stay as written: a system text with %1 in it would otherwise read arguments
    // that were never passed.
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(errorCode), 0, buffer, kSystemTextCapacity, nullptr);
    std::string result(buffer, length < kSystemTextCapacity ? length : 0);
    while (!result.empty() && isTrimmedAtEnd(result.back())) {
        result.pop_back();
    }
    return result;
}

FileStart readFileStart(const std::string& path, std::size_t limit) {
    FileHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isOpen()) {
        throw Failure(cannotOpenMessage(path, lastError()));
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        throw Failure(cannotOpenMessage(path, ERROR_INVALID_PARAMETER));
    }
    FileStart start;
    char chunk[65536];
    for (;;) {
        // One byte beyond the limit tells whether the file goes on.
        const std::size_t room = limit - start.bytes.size();
        const std::size_t wanted = room < sizeof chunk ? room + 1 : sizeof chunk;
        DWORD got = 0;
        if (::ReadFile(file.get(), chunk, static_cast<DWORD>(wanted), &got, nullptr) == FALSE) {
            throw Failure(cannotOpenMessage(path, lastError()));
        }
        if (got == 0) {
            return start;
        }
        if (got > limit - start.bytes.size()) {
            start.bytes.append(chunk, limit - start.bytes.size());
            start.longer = true;
            return start;
        }
        start.bytes.append(chunk, got);
    }
}

// The old file is deleted first, which Windows refuses while another program holds it or when it
// is read-only, and the new one is created only where no name is left: a symbolic link or
// junction at the name is replaced, never written through.
void writeNewFile(const std::string& path, std::string_view bytes) {
    if (::DeleteFileA(path.c_str()) == FALSE && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        throw Failure(cannotCreateMessage(path, lastError()));
    }
    FileHandle file(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                  nullptr));
    if (!file.isOpen()) {
        throw Failure(cannotCreateMessage(path, lastError()));
    }
    const auto size = static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (size != bytes.size() ||
        ::WriteFile(file.get(), bytes.data(), size, &written, nullptr) == FALSE ||
        written != size) {
        throw Failure(std::string(kShortWriteMessage));
    }
}

bool isFileWithValidTimestamp(const std::string& path) {
    WIN32_FIND_DATAA found{};
    const HANDLE search = ::FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::FindClose(search);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    // A DOS date holds the years 1980 to 2107 only. Windows refuses the conversion outside
    // them; Wine lets later years wrap round, so the year is looked at as well.
    FILETIME local{};
    WORD dosDate = 0;
    WORD dosTime = 0;
    SYSTEMTIME localDate{};
    return ::FileTimeToLocalFileTime(&found.ftLastWriteTime, &local) != FALSE &&
           ::FileTimeToDosDateTime(&local, &dosDate, &dosTime) != FALSE &&
           ::FileTimeToSystemTime(&local, &localDate) != FALSE && localDate.wYear <= 2107;
}

}  // namespace platform
