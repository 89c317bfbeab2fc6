// The container codecs: each capability reader and writer decoding or building its containers,
// beside the same calls answered by the same in-process source without the client around them
// (the `SourceAlone` baselines). The source copies a prepared container into a new block for
// every read, as a real one allocates its answer.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/floating_point.h"
#include "platform/global_memory.h"
#include "twain/capability_readers.h"
#include "twain/capability_writers.h"
#include "twain/session.h"
#include "twain/twain_constants.h"
#include "twain/value_list.h"

namespace {

using namespace twain;

// The container the in-process source hands back on MSG_GET: its container type, and the raw bytes
// that each read copies into a fresh global block.
struct Answer {
    std::uint16_t conType = 0;
    std::vector<std::uint8_t> bytes;
};

// The one answer shared by every benchmark. The source has the plain entry signature and no
// context, so each benchmark assigns this before it runs, and the last assignment is the one that
// holds.
Answer& answer() {
    static Answer current;
    return current;
}

// Only DAT_CAPABILITY succeeds. MSG_GET fills the capability with a new block, and any other
// message, MSG_SET included, answers TWRC_SUCCESS without touching the data, so the caller keeps
// the block it sent and frees it itself.
std::uint16_t TWAIN_CALL inProcessSource(TW_IDENTITY*, TW_IDENTITY*, std::uint32_t,
                                         std::uint16_t dat, std::uint16_t msg, void* data) {
    if (dat != DAT_CAPABILITY) {
        return TWRC_FAILURE;
    }
    auto* capability = static_cast<TW_CAPABILITY*>(data);
    if (msg == MSG_GET) {
        // The block is exactly the answer's size and is handed to the caller, who must free it;
        // sourceAlone frees it after every read.
        void* block = platform::globalAlloc(answer().bytes.size());
        std::memcpy(block, answer().bytes.data(), answer().bytes.size());
        capability->ConType = answer().conType;
        capability->hContainer = block;
    }
    return TWRC_SUCCESS;
}

// Little-endian, low byte first: 0x1234 becomes 0x34, 0x12. put32 writes the low half first, so
// 0x00010002 becomes 02 00 01 00.
void put16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    put16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(bytes, static_cast<std::uint16_t>(value >> 16));
}

// The laid-out enumeration is the item type, the item count, the current index, a default index of
// 0, then the items 0 to items-1. That is 14 + 2 * items bytes, so three items make 20.
Answer uint16Enumeration(std::uint16_t items, std::uint32_t current) {
    Answer a{TWON_ENUMERATION, {}};
    put16(a.bytes, TWTY_UINT16);
    put32(a.bytes, items);
    put32(a.bytes, current);
    put32(a.bytes, 0);
    for (std::uint16_t i = 0; i < items; ++i) {
        put16(a.bytes, i);
    }
    return a;
}

// Each item is 50 + 50 * i shifted into the high 16 bits, so its fractional half is zero. Nine
// items give 50 to 450, and current index 6 points at 350.
Answer fix32Enumeration(std::uint16_t items, std::uint32_t current) {
    Answer a{TWON_ENUMERATION, {}};
    put16(a.bytes, TWTY_FIX32);
    put32(a.bytes, items);
    put32(a.bytes, current);
    put32(a.bytes, 0);
    for (std::uint16_t i = 0; i < items; ++i) {
        put32(a.bytes, static_cast<std::uint32_t>(50 + 50 * i) << 16);
    }
    return a;
}

// A FIX32 range with minimum 50, maximum 1200, step 1, default 300 and current 300, each a whole
// number shifted left by 16.
Answer fix32Range() {
    Answer a{TWON_RANGE, {}};
    put16(a.bytes, TWTY_FIX32);
    for (std::uint32_t value : {50u, 1200u, 1u, 300u, 300u}) {
        put32(a.bytes, value << 16);
    }
    return a;
}

// A one-value container holding TWTY_BOOL and a 32-bit item of 1, six bytes in all.
Answer boolOneValue() {
    Answer a{TWON_ONEVALUE, {}};
    put16(a.bytes, TWTY_BOOL);
    put32(a.bytes, 1);
    return a;
}

// The session's entry is replaced after initialisation, so every call goes straight to
// inProcessSource and never reaches a manager.
TIETwainSession inProcessSession() {
    TIETwainSession session;
    IETW_InitSession(session);
    session.entry = &inProcessSource;
    return session;
}

// The source's part of `reads` capability reads and `sets` MSG_SETs of a container of
// `setSize` bytes, without a client: the calls, the blocks allocated and freed.
void sourceAlone(benchmark::State& state, int reads, int sets, std::size_t setSize) {
    TW_IDENTITY origin = applicationIdentity();
    TW_IDENTITY destination{};
    for (auto _ : state) {
        for (int i = 0; i < reads; ++i) {
            // A read is sent with TWON_DONTCARE16 and no container, and the source fills in both.
            TW_CAPABILITY capability{ICAP_UNITS, TWON_DONTCARE16, nullptr};
            inProcessSource(&origin, &destination, DG_CONTROL, DAT_CAPABILITY, MSG_GET,
                            &capability);
            // This frees the block the source allocated, matching what a client's read frees.
            platform::globalFree(capability.hContainer);
        }
        for (int i = 0; i < sets; ++i) {
            // Each MSG_SET gets a block of setSize bytes, allocated and freed around the call; its
            // bytes are left uninitialised because the source never reads them.
            TW_CAPABILITY capability{ICAP_UNITS, TWON_ONEVALUE, platform::globalAlloc(setSize)};
            inProcessSource(&origin, &destination, DG_CONTROL, DAT_CAPABILITY, MSG_SET,
                            &capability);
            platform::globalFree(capability.hContainer);
        }
    }
}

// Read is a template argument, so the call is direct. The answer is set once before the loop, and
// the same list object is reused on every iteration.
template <typename List, bool (*Read)(TIETwainSession&, List&, std::uint16_t)>
void readList(benchmark::State& state, const Answer& container, std::uint16_t capability) {
    answer() = container;
    TIETwainSession session = inProcessSession();
    List list;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Read(session, list, capability));
    }
}

void BM_ReadUInt16Enumeration(benchmark::State& state) {
    // Three items, 0, 1 and 2, with index 1 current.
    readList<TIEIntegerList, GetUINT16asInteger>(state, uint16Enumeration(3, 1), ICAP_UNITS);
}
BENCHMARK(BM_ReadUInt16Enumeration);

void BM_ReadUInt16EnumerationSourceAlone(benchmark::State& state) {
    answer() = uint16Enumeration(3, 1);
    sourceAlone(state, 1, 0, 0);
}
BENCHMARK(BM_ReadUInt16EnumerationSourceAlone);

void BM_ReadFix32Enumeration(benchmark::State& state) {
    // Nine items, 50 to 450, with index 6 (350) current.
    readList<TIEDoubleList, GetFix32asDouble>(state, fix32Enumeration(9, 6), ICAP_XRESOLUTION);
}
BENCHMARK(BM_ReadFix32Enumeration);

void BM_ReadFix32EnumerationSourceAlone(benchmark::State& state) {
    answer() = fix32Enumeration(9, 6);
    sourceAlone(state, 1, 0, 0);
}
BENCHMARK(BM_ReadFix32EnumerationSourceAlone);

void BM_ReadFix32Range(benchmark::State& state) {
    readList<TIEDoubleList, GetFix32asDouble>(state, fix32Range(), ICAP_CONTRAST);
}
BENCHMARK(BM_ReadFix32Range);

void BM_ReadFix32RangeSourceAlone(benchmark::State& state) {
    answer() = fix32Range();
    sourceAlone(state, 1, 0, 0);
}
BENCHMARK(BM_ReadFix32RangeSourceAlone);

void BM_ReadOneBool(benchmark::State& state) {
    answer() = boolOneValue();
    TIETwainSession session = inProcessSession();
    bool value = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetOneBool(session, value, CAP_FEEDERLOADED));
    }
}
BENCHMARK(BM_ReadOneBool);

void BM_ReadOneBoolSourceAlone(benchmark::State& state) {
    answer() = boolOneValue();
    sourceAlone(state, 1, 0, 0);
}
BENCHMARK(BM_ReadOneBoolSourceAlone);

// A list whose items changed: the probe, then an enumeration of its items.
void BM_WriteUInt16List(benchmark::State& state) {
    answer() = uint16Enumeration(3, 1);
    TIETwainSession session = inProcessSession();
    TIEIntegerList list;
    for (std::int32_t item : {0, 1, 2}) {
        list.Add(item);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(SetIntegerAsUINT16Capability(session, list, ICAP_UNITS));
    }
}
BENCHMARK(BM_WriteUInt16List);

void BM_WriteUInt16ListSourceAlone(benchmark::State& state) {
    answer() = uint16Enumeration(3, 1);
    // The baseline makes one read for the probe and one MSG_SET of 16 + 3 * 2 = 22 bytes.
    sourceAlone(state, 1, 1, 16 + 3 * 2);
}
BENCHMARK(BM_WriteUInt16ListSourceAlone);

void BM_WriteOneUInt16(benchmark::State& state) {
    answer() = boolOneValue();
    TIETwainSession session = inProcessSession();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SetOneUINT16Capability(session, 0, ICAP_UNITS));
    }
}
BENCHMARK(BM_WriteOneUInt16);

void BM_WriteOneUInt16SourceAlone(benchmark::State& state) {
    answer() = boolOneValue();
    // The baseline makes one read and one MSG_SET of 6 bytes, the size boolOneValue lays out for a
    // one-value container.
    sourceAlone(state, 1, 1, 6);
}
BENCHMARK(BM_WriteOneUInt16SourceAlone);

// The floating-point guard that the call wrappers put around every call into the manager, around
// a call that does nothing; the baseline is the same call without it.
[[gnu::noinline]] std::uint16_t emptyCall(std::uint16_t value) {
    benchmark::DoNotOptimize(value);
    return value;
}

void BM_FloatingPointGuard(benchmark::State& state) {
    for (auto _ : state) {
        // The guard is built and destroyed inside each iteration, so every iteration pays for both
        // masking the exceptions and restoring them.
        platform::FloatingPointExceptionsMasked masked;
        benchmark::DoNotOptimize(emptyCall(0));
    }
}
BENCHMARK(BM_FloatingPointGuard);

void BM_FloatingPointGuardSourceAlone(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(emptyCall(0));
    }
}
BENCHMARK(BM_FloatingPointGuardSourceAlone);

}  // namespace

BENCHMARK_MAIN();
