/*
 * Checks that a library file is an ELF shared object of this process's word size, little-endian,
 * and that every region its headers name lies inside the file. The file is opened at its end to
 * learn its size, then read in pieces with readAt, and readNumber decodes the fields at the
 * offsets that the 32- or 64-bit Layout gives. The first failed check returns its reason, and an
 * empty string means every check passed.
 */
#include "manager/library_file_check.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace manager {
namespace {

constexpr std::size_t kIdentSize = 16;
constexpr unsigned char kClass32 = 1, kClass64 = 2, kLittleEndian = 1;
constexpr std::uint16_t kSharedObject = 3;

// The fields of the file header and of a program header that the check needs, at their offsets
// for each class.
struct Layout {
    std::size_t headerSize, phoff, shoff, phentsize, phnum, shentsize, shnum;
    std::size_t programHeaderSize, segmentOffset, segmentFileSize;
    std::size_t wordSize;
};
// For a 64-bit file the program header count sits at byte 56 and each program header is 56 bytes,
// with its file offset at byte 8 and its file size at byte 32; the 32-bit values are the same
// fields with 4-byte words.
constexpr Layout kLayout32{52, 28, 32, 42, 44, 46, 48, 32, 4, 16, 4};
constexpr Layout kLayout64{64, 32, 40, 54, 56, 58, 60, 56, 8, 32, 8};

std::uint64_t readNumber(const std::vector<unsigned char>& bytes, std::size_t at,
                         std::size_t width) {
    std::uint64_t value = 0;
    // Walks from the highest byte down, so the bytes 0x34 0x12 at `at` with width 2 give 0x1234.
    for (std::size_t i = width; i-- > 0;) {
        value = value << 8 | bytes[at + i];  // little-endian, checked before
    }
    return value;
}

std::vector<unsigned char> readAt(std::ifstream& file, std::uint64_t offset, std::size_t size) {
    std::vector<unsigned char> bytes(size);
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A read past the end returns an empty vector, which each caller turns into a fault.
    if (static_cast<std::size_t>(file.gcount()) != size) {
        bytes.clear();
    }
    return bytes;
}

bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t fileSize) {
    // Subtracting instead of adding keeps a huge length from wrapping around: with a file of 1000
    // bytes, offset 900 and length 200 fail, since 200 > 100.
    return offset <= fileSize && length <= fileSize - offset;
}

}  // namespace

std::string libraryFileFault(const std::string& path) {
    // Opened at the end so that tellg gives the file size.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return "it cannot be read";
    }
    const auto fileSize = static_cast<std::uint64_t>(file.tellg());
    const std::vector<unsigned char> ident = readAt(file, 0, kIdentSize);
    if (ident.empty() || std::memcmp(ident.data(),
                                     "\x7f"
                                     "ELF",
                                     4) != 0) {
        return "it is not a library (no ELF header)";
    }
    const unsigned char ownClass = sizeof(void*) == 8 ? kClass64 : kClass32;
    if (ident[4] != ownClass || ident[5] != kLittleEndian) {
        return "it is a library of another kind of machine";
    }
    const Layout& layout = sizeof(void*) == 8 ? kLayout64 : kLayout32;
    const std::vector<unsigned char> header = readAt(file, 0, layout.headerSize);
    if (header.empty()) {
        return "it is truncated";
    }
    if (readNumber(header, 16, 2) != kSharedObject) {
        return "it is not a shared library";
    }
    const std::size_t word = layout.wordSize;
    const std::uint64_t phoff = readNumber(header, layout.phoff, word);
    const std::uint64_t phentsize = readNumber(header, layout.phentsize, 2);
    const std::uint64_t phnum = readNumber(header, layout.phnum, 2);
    const std::uint64_t shoff = readNumber(header, layout.shoff, word);
    // Both factors are 16-bit, so the product cannot overflow; a file with no section table gives
    // 0 and skips that check below.
    const std::uint64_t shsize =
        readNumber(header, layout.shentsize, 2) * readNumber(header, layout.shnum, 2);
    // A program header shorter than the layout cannot be read field by field; with phnum 0 the
    // table check passes and the loop does nothing.
    if (phentsize < layout.programHeaderSize || !inside(phoff, phentsize * phnum, fileSize) ||
        (shsize != 0 && !inside(shoff, shsize, fileSize))) {
        return "it is truncated";
    }
    // Steps by phentsize, which may be larger than the bytes read for each header.
    for (std::uint64_t index = 0; index < phnum; ++index) {
        const std::vector<unsigned char> segment =
            readAt(file, phoff + index * phentsize, layout.programHeaderSize);
        if (segment.empty() ||
            !inside(readNumber(segment, layout.segmentOffset, word),
                    readNumber(segment, layout.segmentFileSize, word), fileSize)) {
            return "it is truncated";
        }
    }
    return {};
}

}  // namespace manager
