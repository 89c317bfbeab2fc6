#include "scripted_manager.h"

#include <stdexcept>

#include "platform/global_memory.h"
#include "twain/twain_constants.h"

namespace fuzzing {
namespace {

using namespace twain;

// The byte that makes a call throw a standard exception, and the one that throws something else.
constexpr std::uint8_t kThrowStandard = 0xFE;
constexpr std::uint8_t kThrowOther = 0xFF;
// The length that answers TWRC_SUCCESS without a container.
constexpr std::uint16_t kNoContainer = 0xFFFF;
// Containers are kept small, so that a run stays fast; their kind and size are the fuzzer's.
constexpr std::uint16_t kMaxContainerLength = 1024;
// Any address that is not null stands for a loaded library; it is never dereferenced.
int libraryStandIn;

struct Script {
    FuzzInput* input = nullptr;
    ScriptEnd end;
};

Script& script() {
    static Script current;
    return current;
}

// The return code of one call, taken from the input; throws when the input says so.
std::uint16_t answer(std::uint16_t whenExhausted) {
    FuzzInput& input = *script().input;
    if (input.exhausted()) {
        return whenExhausted;
    }
    const std::uint8_t byte = input.takeByte();
    if (byte == kThrowStandard) {
        throw std::runtime_error("driver failure");
    }
    if (byte == kThrowOther) {
        throw 42;
    }
    return returnCodeFrom(byte);
}

std::uint16_t identityCall(std::uint16_t msg, TW_IDENTITY& identity) {
    if (msg != MSG_GETFIRST && msg != MSG_GETNEXT) {
        return answer(TWRC_FAILURE);
    }
    const std::uint16_t walkEnd = script().end.endlessWalk ? TWRC_SUCCESS : TWRC_ENDOFLIST;
    const std::uint16_t rc = answer(walkEnd);
    FuzzInput& input = *script().input;
    input.fill(&identity.Id, sizeof identity.Id);
    input.fill(identity.ProductName, sizeof identity.ProductName);
    return rc;
}

// The container of a capability read: its kind, then its length, then its bytes, in a block of
// exactly that length, so the block's size is the size the container claims.
std::uint16_t capabilityGet(TW_CAPABILITY& capability) {
    const std::uint16_t rc = answer(TWRC_FAILURE);
    if (rc != TWRC_SUCCESS) {
        return rc;
    }
    FuzzInput& input = *script().input;
    capability.ConType = input.takeU16();
    const std::uint16_t length = input.takeU16();
    if (length == kNoContainer) {
        return rc;
    }
    const std::size_t size = length % (kMaxContainerLength + 1);
    void* block = platform::globalAlloc(size);
    input.fill(block, size);
    capability.hContainer = block;
    return rc;
}

std::uint16_t imageLayoutCall(std::uint16_t msg, TW_IMAGELAYOUT& layout) {
    const std::uint16_t rc = answer(TWRC_FAILURE);
    if (msg == MSG_GET) {
        script().input->fill(&layout, sizeof layout);
    }
    return rc;
}

std::uint16_t TWAIN_CALL scriptedEntry(TW_IDENTITY*, TW_IDENTITY*, std::uint32_t dg,
                                       std::uint16_t dat, std::uint16_t msg, void* data) {
    if (dg == DG_CONTROL && dat == DAT_IDENTITY) {
        return identityCall(msg, *static_cast<TW_IDENTITY*>(data));
    }
    if (dg == DG_CONTROL && dat == DAT_CAPABILITY && msg == MSG_GET) {
        return capabilityGet(*static_cast<TW_CAPABILITY*>(data));
    }
    if (dg == DG_IMAGE && dat == DAT_IMAGELAYOUT) {
        return imageLayoutCall(msg, *static_cast<TW_IMAGELAYOUT*>(data));
    }
    return answer(TWRC_FAILURE);
}

}  // namespace

std::uint16_t returnCodeFrom(std::uint8_t byte) {
    static constexpr std::uint16_t kOthers[] = {
        TWRC_FAILURE, TWRC_CHECKSTATUS, TWRC_CANCEL, TWRC_ENDOFLIST, 4, 5, 6, 0x1234};
    if (byte < 0xC0) {
        return TWRC_SUCCESS;
    }
    return kOthers[byte % (sizeof kOthers / sizeof kOthers[0])];
}

ScriptedManager::ScriptedManager(FuzzInput& input, ScriptEnd end) {
    script() = Script{&input, end};
}

ScriptedManager::~ScriptedManager() {
    script() = Script{};
}

DSMENTRYPROC ScriptedManager::entry() {
    return &scriptedEntry;
}

ScriptedManagerLink::ScriptedManagerLink(TIETwainParams& params) : link_(params.ManagerLink()) {
    link_.library = &libraryStandIn;
    link_.entry = ScriptedManager::entry();
}

ScriptedManagerLink::~ScriptedManagerLink() {
    link_.library = nullptr;
    link_.entry = nullptr;
}

}  // namespace fuzzing
