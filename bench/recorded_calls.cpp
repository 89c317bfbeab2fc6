/*
 * Records the calls of one operation by swapping a link's entry for recordingEntry. recordingEntry
 * copies each call's destination, selectors, data record and, for capability sets, the container
 * bytes, then forwards the call to the saved manager. One static Recording holds the saved entry
 * and the target vector; recordingEntry relies on it, and it is set only while recordCalls runs
 * the operation. replayCalls later rebuilds each record in an aligned buffer and sends it to a
 * given entry.
 */
#include "recorded_calls.h"

#include <cstring>

#include "platform/global_memory.h"
#include "twain/twain_constants.h"

namespace bench {
namespace {

using namespace twain;

// manager is the entry that was replaced, and calls is the vector that receives the recorded
// calls.
struct Recording {
    DSMENTRYPROC manager = nullptr;
    std::vector<RecordedCall>* calls = nullptr;
};

Recording& recording() {
    static Recording current;
    return current;
}

// This gives how many bytes of the data record to copy for each DAT; any other DAT records no
// bytes. For DAT_PARENT only the pointer-sized parent slot is copied.
std::size_t recordSize(std::uint16_t dat) {
    switch (dat) {
        case DAT_CAPABILITY:
            return sizeof(TW_CAPABILITY);
        case DAT_IDENTITY:
            return sizeof(TW_IDENTITY);
        case DAT_PARENT:
            return sizeof(void*);
        case DAT_IMAGELAYOUT:
            return sizeof(TW_IMAGELAYOUT);
        default:
            return 0;
    }
}

std::vector<std::uint8_t> bytesOf(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

std::uint16_t TWAIN_CALL recordingEntry(TW_IDENTITY* origin, TW_IDENTITY* destination,
                                        std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                                        void* data) {
    RecordedCall call;
    // The destination identity is copied by value, because the pointer is only valid for the
    // length of the call.
    call.toSource = destination != nullptr;
    if (destination != nullptr) {
        call.destination = *destination;
    }
    call.dg = dg;
    call.dat = dat;
    call.msg = msg;
    call.record = bytesOf(data, recordSize(dat));
    // A MSG_SET's container is only valid for the length of the call, so its bytes are copied
    // using the handle's global size. The handle left inside the record bytes is replaced at
    // replay.
    if (dat == DAT_CAPABILITY && msg == MSG_SET) {
        const auto* capability = static_cast<const TW_CAPABILITY*>(data);
        call.container =
            bytesOf(capability->hContainer, platform::globalSize(capability->hContainer));
    }
    // The call is recorded before it is forwarded, so the recorded order matches the order of the
    // calls even when the manager fails; the return code is not recorded.
    recording().calls->push_back(std::move(call));
    return recording().manager(origin, destination, dg, dat, msg, data);
}

}  // namespace

std::vector<RecordedCall> recordCalls(TIETwainManagerLink& link,
                                      const std::function<void()>& operation) {
    std::vector<RecordedCall> calls;
    recording() = Recording{link.entry, &calls};
    link.entry = &recordingEntry;
    operation();
    link.entry = recording().manager;
    recording() = Recording{};
    return calls;
}

int replayCalls(DSMENTRYPROC entry, const std::vector<RecordedCall>& calls) {
    TW_IDENTITY origin = applicationIdentity();
    int succeeded = 0;
    // Aligned to 8 so that the buffer can be read as a TW_CAPABILITY, whose container member is a
    // pointer. It is sized for TW_IDENTITY, the largest record recordSize copies.
    alignas(8) std::uint8_t record[sizeof(TW_IDENTITY)];
    for (const RecordedCall& call : calls) {
        TW_IDENTITY destination = call.destination;
        // Only the recorded bytes are copied, so a DAT that recorded nothing is sent whatever the
        // buffer already held.
        std::memcpy(record, call.record.data(), call.record.size());
        auto* capability = reinterpret_cast<TW_CAPABILITY*>(record);
        platform::GlobalHandle sent = nullptr;
        if (call.dat == DAT_CAPABILITY && call.msg == MSG_SET) {
            sent = platform::globalAlloc(call.container.size());
            std::memcpy(sent, call.container.data(), call.container.size());
            capability->hContainer = sent;
        }
        // A destination is passed only if the recorded call went to a source.
        const std::uint16_t rc = entry(&origin, call.toSource ? &destination : nullptr, call.dg,
                                       call.dat, call.msg, record);
        succeeded += rc == TWRC_SUCCESS ? 1 : 0;
        // This is an ownership rule: a set frees the block the replay allocated, and a successful
        // capability get frees the container the manager returned in the record.
        if (sent != nullptr) {
            platform::globalFree(sent);
        } else if (call.dat == DAT_CAPABILITY && rc == TWRC_SUCCESS) {
            platform::globalFree(capability->hContainer);
        }
    }
    return succeeded;
}

}  // namespace bench
