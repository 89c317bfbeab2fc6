// Loading a real library with the system's own loader, on every backend. The probe library
// lies beside this test executable.

#include <gtest/gtest.h>

#include <string>

#include "platform/dynamic_library.h"
#include "platform/program_folder.h"

namespace platform {
namespace {

std::string probePath() {
    return programFolder() + QUORVEL_PROBE_MODULE;
}

TEST(DynamicLibrary, ALoadedLibraryGivesItsExportedFunction) {
    const LibraryHandle library = loadLibraryQuietly(probePath());
    ASSERT_NE(library, nullptr) << probePath();
    const EntryAddress address = findSymbol(library, "quorvelProbeAnswer");
    ASSERT_NE(address, nullptr);
    const auto answer = reinterpret_cast<int (*)()>(address);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(findSymbol(library, "DSM_Entry"), nullptr);
    freeLibrary(library);
}

TEST(DynamicLibrary, AMissingLibraryIsNullWithoutAnyQuestion) {
    EXPECT_EQ(loadLibraryQuietly(programFolder() + "no_such_library.dll"), nullptr);
    freeLibrary(nullptr);
}

TEST(DynamicLibrary, OnlyAFileIsARegularFile) {
    EXPECT_TRUE(isRegularFile(probePath()));
    EXPECT_FALSE(isRegularFile(programFolder()));
    EXPECT_FALSE(isRegularFile(programFolder() + "no_such_library.dll"));
}

}  // namespace
}  // namespace platform
