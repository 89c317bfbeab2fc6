// Win32-only behaviour of the files, loading and floating-point services: sharing modes, the
// TWAIN manager's place, the error mode and the control word.

#include <gtest/gtest.h>

#include <float.h>

#include <string>

#include "platform/dynamic_library.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/floating_point.h"
#include "platform/win32/windows_api.h"
#include "temp_folder.h"

namespace platform {
namespace {

using testing_support::TempFolder;

// Opens an existing file with the given access and sharing through CreateFileA and closes the
// handle when it goes out of scope; copying is deleted so the handle is closed only once.
class OpenFile {
  public:
    OpenFile(const std::string& path, DWORD access, DWORD sharing)
        : handle_(::CreateFileA(path.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OpenFile() { ::CloseHandle(handle_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    // CreateFileA reports failure with INVALID_HANDLE_VALUE, not a null handle.
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
};

// Returns the Failure text of reading the path, or "no failure" when the read succeeds, so a test
// can compare the exact message.
std::string failureOfRead(const std::string& path) {
    try {
        readWholeFile(path);
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "no failure";
}

TEST(Win32Files, AFileHeldOpenForWritingCannotBeReadNorCreatedAgain) {
    TempFolder folder;
    folder.write("tesk.ini", "ScanSource=X");
    const std::string path = (folder.path() / "tesk.ini").string();
    {
        // The writer lets others read and write, so a refusal below comes from the sharing that
        // readWholeFile and writeNewFile request, not from the writer's.
        OpenFile writer(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.isOpen());
        EXPECT_EQ(failureOfRead(path), cannotOpenMessage(path, ERROR_SHARING_VIOLATION));
        EXPECT_THROW(writeNewFile(path, "other"), Failure);
    }
    // Read once the writer's handle is closed: the content is unchanged, so the refused create
    // truncated nothing.
    EXPECT_EQ(readWholeFile(path), "ScanSource=X") << "a refused create leaves the file alone";
}

TEST(Win32Files, ReadersShareWithReadersButNotWithAWriter) {
    TempFolder folder;
    folder.write("tesk.ini", "abc");
    const std::string path = (folder.path() / "tesk.ini").string();
    // A reader that shares reading and writing lets readWholeFile through, while writeNewFile must
    // still fail.
    OpenFile reader(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(reader.isOpen());
    EXPECT_EQ(readWholeFile(path), "abc");
    EXPECT_THROW(writeNewFile(path, "x"), Failure) << "a new step log shares with nobody";
}

TEST(Win32Files, SystemTextsComeFromTheSystemsMessages) {
    // Builds the expected text straight from FormatMessageA and strips trailing blanks, control
    // bytes and periods, the trimming that systemErrorText must match.
    char expected[256] = {};
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     ERROR_ACCESS_DENIED, 0, expected, sizeof expected, nullptr);
    std::string trimmed = expected;
    while (!trimmed.empty() &&
           (static_cast<unsigned char>(trimmed.back()) <= ' ' || trimmed.back() == '.')) {
        trimmed.pop_back();
    }
    ASSERT_FALSE(trimmed.empty());
    EXPECT_EQ(systemErrorText(ERROR_ACCESS_DENIED), trimmed);
    EXPECT_EQ(systemErrorText(0x3FFFFFF0), "") << "a code without a text";
}

#if defined(_WIN64)
// Which expectation is compiled depends on the build: the 64-bit one looks for the manager in the
// system folder, the 32-bit one looks for another name in the Windows folder.
TEST(Win32DynamicLibrary, TheManagerIsTwaindsmInTheSystemFolder) {
    char folder[MAX_PATH] = {};
    ASSERT_GT(::GetSystemDirectoryA(folder, MAX_PATH), 0U);
    EXPECT_EQ(twainManagerPath(), std::string(folder) + "\\TWAINDSM.DLL");
}
#else
TEST(Win32DynamicLibrary, TheManagerIsTwain32InTheWindowsFolder) {
    char folder[MAX_PATH] = {};
    ASSERT_GT(::GetWindowsDirectoryA(folder, MAX_PATH), 0U);
    EXPECT_EQ(twainManagerPath(), std::string(folder) + "\\TWAIN_32.DLL");
    EXPECT_EQ(missingTwainManagerText(), "") << "a missing TWAIN_32.DLL stays quiet";
}
#endif

// Skipped when no manager file exists; otherwise it must load, export DSM_Entry, and be freed
// afterwards.
TEST(Win32DynamicLibrary, TheSystemsOwnManagerLoadsAndHasItsEntry) {
    const std::string path = twainManagerPath();
    if (!isRegularFile(path)) {
        GTEST_SKIP() << "no TWAIN data source manager at " << path;
    }
    const LibraryHandle library = loadLibraryQuietly(path);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(findSymbol(library, "DSM_Entry"), nullptr);
    freeLibrary(library);
}

// SetErrorMode returns the mode it replaces, so putting the earlier mode back reads what
// loadLibraryQuietly left, which must be the SEM_FAILCRITICALERRORS set before the call.
TEST(Win32DynamicLibrary, LoadingLeavesTheErrorModeAsItFoundIt) {
    const UINT before = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(loadLibraryQuietly("C:\\no\\such\\library.dll"), nullptr);
    EXPECT_EQ(::SetErrorMode(before), static_cast<UINT>(SEM_FAILCRITICALERRORS));
}

// _control87(0, 0) reads the control word without changing it; _MCW_EM keeps only the exception
// mask bits, where a set bit means that exception is masked.
unsigned int exceptionMasks() {
    return ::_control87(0, 0) & _MCW_EM;
}

TEST(Win32FloatingPoint, MasksAllSixExceptionsAndRestoresTheEarlierMasks) {
    const unsigned int original = exceptionMasks();
    // Unmask division by zero and invalid operation, as some drivers leave the word.
    const unsigned int unmasked =
        _MCW_EM & ~static_cast<unsigned int>(_EM_ZERODIVIDE | _EM_INVALID);
    ::_control87(unmasked, _MCW_EM);
    unsigned int inside = 0;
    {
        // Inside the guard every bit of _MCW_EM must be set; once it ends, the word must hold the
        // two unmasked exceptions again, not the test's original.
        FloatingPointExceptionsMasked masked;
        inside = exceptionMasks();
    }
    // Read before the original word is put back, and that happens before the expectations, so a
    // failed check cannot leave exceptions unmasked for later tests.
    const unsigned int after = exceptionMasks();
    ::_control87(original, _MCW_EM);
    EXPECT_EQ(inside, static_cast<unsigned int>(_MCW_EM));
    EXPECT_EQ(after, unmasked);
}

// The guard's destructor runs as the throw unwinds the block, so the masks must come back even
// when the block is left by an exception.
TEST(Win32FloatingPoint, RestoresTheMasksWhenAnExceptionPassesThrough) {
    const unsigned int original = exceptionMasks();
    const unsigned int unmasked = _MCW_EM & ~static_cast<unsigned int>(_EM_OVERFLOW);
    ::_control87(unmasked, _MCW_EM);
    try {
        FloatingPointExceptionsMasked masked;
        throw Failure("through");
    } catch (const Failure&) {
    }
    const unsigned int after = exceptionMasks();
    ::_control87(original, _MCW_EM);
    EXPECT_EQ(after, unmasked);
}

}  // namespace
}  // namespace platform
