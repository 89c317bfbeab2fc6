/*
 * Declares the records and entry types passed to the manager, packed so each field sits at the
 * offset the standard gives. Static_asserts stop the build if the compiler places any field
 * differently. Containers have no structs; only their field offsets are listed as constants.
 */
#pragma once
// The TWAIN records this client exchanges, laid out as the standard lays them out: packed to
// two bytes, little-endian. Containers travel in global memory as plain bytes; container_bytes.h
// reads and writes them at the offsets below.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && defined(__i386__)
// Only 32-bit x86 Windows has a separate calling convention to pick; on other targets the macro is
// empty.
#define TWAIN_CALL __stdcall
#else
#define TWAIN_CALL
#endif

namespace twain {

// Each text field of an identity is 34 bytes, an even size that keeps the packed fields after it
// on two-byte boundaries.
inline constexpr std::size_t kStr32Size = 34;

#pragma pack(push, 2)

struct TW_VERSION {
    std::uint16_t MajorNum;
    std::uint16_t MinorNum;
    std::uint16_t Language;
    std::uint16_t Country;
    char Info[kStr32Size];
};

struct TW_IDENTITY {
    std::uint32_t Id;
    TW_VERSION Version;
    std::uint16_t ProtocolMajor;
    std::uint16_t ProtocolMinor;
    // Packing to two bytes puts this 4-byte field at 50; natural alignment would move it to 52 and
    // shift the names after it.
    std::uint32_t SupportedGroups;
    char Manufacturer[kStr32Size];
    char ProductFamily[kStr32Size];
    char ProductName[kStr32Size];
};

struct TW_CAPABILITY {
    std::uint16_t Cap;
    std::uint16_t ConType;
    // The pointer sits at 4 on any target, so the record is 8 bytes in 32-bit code and 12 in
    // 64-bit code.
    void* hContainer;
};

struct TW_FIX32 {
    std::int16_t Whole;
    // The value is Whole + Frac / 65536, so Whole 2 with Frac 32768 is 2.5.
    std::uint16_t Frac;
};

struct TW_FRAME {
    TW_FIX32 Left;
    TW_FIX32 Top;
    TW_FIX32 Right;
    TW_FIX32 Bottom;
};

struct TW_IMAGELAYOUT {
    TW_FRAME Frame;
    std::uint32_t DocumentNumber;
    std::uint32_t PageNumber;
    std::uint32_t FrameNumber;
};

struct TW_STATUS {
    std::uint16_t ConditionCode;
    std::uint16_t Reserved;
};

#pragma pack(pop)

static_assert(sizeof(TW_VERSION) == 42);
static_assert(sizeof(TW_IDENTITY) == 156);
static_assert(offsetof(TW_IDENTITY, Version) == 4);
static_assert(offsetof(TW_IDENTITY, ProtocolMajor) == 46);
static_assert(offsetof(TW_IDENTITY, ProtocolMinor) == 48);
static_assert(offsetof(TW_IDENTITY, SupportedGroups) == 50);
static_assert(offsetof(TW_IDENTITY, Manufacturer) == 54);
static_assert(offsetof(TW_IDENTITY, ProductFamily) == 88);
static_assert(offsetof(TW_IDENTITY, ProductName) == 122);
static_assert(offsetof(TW_CAPABILITY, ConType) == 2);
static_assert(offsetof(TW_CAPABILITY, hContainer) == 4);
static_assert(sizeof(TW_CAPABILITY) == 4 + sizeof(void*));
static_assert(sizeof(TW_FIX32) == 4);
static_assert(sizeof(TW_FRAME) == 16);
static_assert(offsetof(TW_FRAME, Right) == 8);
static_assert(sizeof(TW_IMAGELAYOUT) == 28);
static_assert(offsetof(TW_IMAGELAYOUT, DocumentNumber) == 16);
static_assert(offsetof(TW_IMAGELAYOUT, FrameNumber) == 24);
static_assert(sizeof(TW_STATUS) == 4);

// Container layouts: byte offsets of their fields and their fixed sizes.
namespace onevalue {
// A one-value is a 2-byte item type and one 4-byte slot: 2 + 4 = 6.
inline constexpr std::size_t ItemType = 0, Item = 2, Size = 6;
}
namespace array {
inline constexpr std::size_t ItemType = 0, NumItems = 2, ItemList = 6;
}
namespace enumeration {
// An enumeration's item list starts after the type and three 4-byte counts: 2 + 3 × 4 = 14. Arrays
// and enumerations have no fixed size.
inline constexpr std::size_t ItemType = 0, NumItems = 2, CurrentIndex = 6, DefaultIndex = 10,
                             ItemList = 14;
}
namespace range {
inline constexpr std::size_t ItemType = 0, MinValue = 2, MaxValue = 6, StepSize = 10,
                             DefaultValue = 14, CurrentValue = 18, Size = 22;
}

// The manager's one entry.
using DSMENTRYPROC = std::uint16_t(TWAIN_CALL*)(TW_IDENTITY* origin, TW_IDENTITY* destination,
                                                std::uint32_t dg, std::uint16_t dat,
                                                std::uint16_t msg, void* data);

// The manager's memory functions, which it hands to applications and sources of TWAIN 2 with
// DG_CONTROL / DAT_ENTRYPOINT.
using DSM_MEMALLOCATE = void*(TWAIN_CALL*)(std::uint32_t size);
using DSM_MEMFREE = void(TWAIN_CALL*)(void* handle);
using DSM_MEMLOCK = void*(TWAIN_CALL*)(void* handle);
using DSM_MEMUNLOCK = void(TWAIN_CALL*)(void* handle);

#pragma pack(push, 2)

struct TW_ENTRYPOINT {
    std::uint32_t Size;
    // With two-byte packing, the function pointers follow the 4-byte Size directly: 24 bytes in
    // 32-bit code, 44 in 64-bit code.
    DSMENTRYPROC DSM_Entry;
    DSM_MEMALLOCATE DSM_MemAllocate;
    DSM_MEMFREE DSM_MemFree;
    DSM_MEMLOCK DSM_MemLock;
    DSM_MEMUNLOCK DSM_MemUnlock;
};

#pragma pack(pop)

static_assert(offsetof(TW_ENTRYPOINT, DSM_Entry) == 4);
static_assert(sizeof(TW_ENTRYPOINT) == 4 + 5 * sizeof(void*));

}  // namespace twain
