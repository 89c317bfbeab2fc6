// What Windows reads from Quorvel.exe itself: the icon group Explorer shows for the file, made
// from the program's icon file, and the version information of the file's properties; and the
// same version information in the programs shipped beside it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/windows_api.h"
#include "watcher/resources/embedded_resources.h"

namespace {

std::uint32_t u16(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8);
}

class QuorvelExecutable : public ::testing::Test {
  protected:
    void SetUp() override {
        module_ = ::LoadLibraryExA(QUORVEL_EXECUTABLE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr) << QUORVEL_EXECUTABLE;
    }
    void TearDown() override { ::FreeLibrary(module_); }

    HMODULE module_ = nullptr;
};

// An icon group lists its images as the icon file's directory does, with resource ids in place
// of file offsets.
TEST_F(QuorvelExecutable, ItsIconGroupHoldsTheIconFilesFourImages) {
    const HRSRC found =
        ::FindResourceA(module_, "MAINICON", MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    ASSERT_NE(found, nullptr);
    const auto* group =
        static_cast<const std::uint8_t*>(::LockResource(::LoadResource(module_, found)));
    ASSERT_NE(group, nullptr);
    const auto file = watcher::resources::programIcon();
    ASSERT_EQ(u16(group + 4), u16(file.data() + 4));
    const std::uint32_t count = u16(group + 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = group + 6 + 14 * i;
        const std::uint8_t* fileEntry = file.data() + 6 + 16 * i;
        EXPECT_EQ(entry[0], fileEntry[0]) << "width of image " << i;
        EXPECT_EQ(u16(entry + 6), 32u) << "bits per pixel of image " << i;
    }
}

std::string versionText(const std::vector<char>& info, const char* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040904E4\\") + name;
    if (::VerQueryValueA(info.data(), path.c_str(), &value, &length) == FALSE || length == 0) {
        return {};
    }
    return std::string(static_cast<const char*>(value));
}

// The version information of `path`, checked against the project's version.
void expectVersionInformation(const char* path, const char* originalFilename) {
    SCOPED_TRACE(path);
    const DWORD size = ::GetFileVersionInfoSizeA(path, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_NE(::GetFileVersionInfoA(path, 0, size, info.data()), FALSE);

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_NE(::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length),
              FALSE);
    const std::string version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(version, QUORVEL_VERSION);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(versionText(info, "FileVersion"), QUORVEL_VERSION);
    EXPECT_EQ(versionText(info, "ProductVersion"), QUORVEL_VERSION);
    EXPECT_EQ(versionText(info, "ProductName"), "Quorvel");
    EXPECT_EQ(versionText(info, "OriginalFilename"), originalFilename);
    EXPECT_EQ(versionText(info, "CompanyName"), "Lorvane");
}

TEST_F(QuorvelExecutable, ItsVersionInformationNamesTheProductAndItsVersion) {
    expectVersionInformation(QUORVEL_EXECUTABLE, "Quorvel.exe");
}

// The programs shipped beside the watcher carry the same version, which the installer and
// Programs and Features show.
TEST(CompanionExecutables, TheirVersionInformationCarriesTheProjectsVersion) {
    expectVersionInformation(QUORVEL_PROBE_EXECUTABLE, "Quorvel-probe.exe");
#ifdef QUORVEL_KEEPER_EXECUTABLE
    expectVersionInformation(QUORVEL_KEEPER_EXECUTABLE, "Quorvel-keeper.exe");
#endif
}

// The PE header of `path`, as the loader reads it.
struct ImageHeader {
    WORD machine = 0;
    ULONGLONG imageBase = 0;
    WORD dllCharacteristics = 0;
};

ImageHeader imageHeaderOf(const char* path) {
    ImageHeader header;
    const HMODULE image = ::LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (image == nullptr) {
        return header;
    }
    // The flags in the handle's low bits say how it was mapped; the mapping starts below them.
    const auto* base = reinterpret_cast<const std::uint8_t*>(
        reinterpret_cast<std::uintptr_t>(image) & ~static_cast<std::uintptr_t>(3));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    header.machine = nt->FileHeader.Machine;
    header.imageBase = nt->OptionalHeader.ImageBase;
    header.dllCharacteristics = nt->OptionalHeader.DllCharacteristics;
    ::FreeLibrary(image);
    return header;
}

// The programs that load scanner drivers keep their addresses low for 64-bit drivers that
// store handles in 32 bits: no high-entropy randomisation, an image base below 4 GiB; dynamic
// base stays on. The 32-bit programs have no addresses above 4 GiB to keep away from.
TEST(DriverHosts, TheirAddressesStayWhereA32BitFieldHoldsThem) {
    for (const char* path : {QUORVEL_EXECUTABLE, QUORVEL_PROBE_EXECUTABLE}) {
        SCOPED_TRACE(path);
        const ImageHeader header = imageHeaderOf(path);
#if defined(_WIN64)
        EXPECT_EQ(header.machine, IMAGE_FILE_MACHINE_AMD64);
        EXPECT_EQ(header.dllCharacteristics & IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA, 0);
        EXPECT_LT(header.imageBase, 0x100000000ULL);
#else
        EXPECT_EQ(header.machine, IMAGE_FILE_MACHINE_I386);
#endif
        EXPECT_NE(header.dllCharacteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, 0);
    }
}

}  // namespace
