#pragma once
// What the configuration can make one kind of call do instead of, or besides, its honest answer.
// Several actions may be set for the same call; they act in the order of the fields below.

#include <cstdint>
#include <optional>
#include <string>

namespace simscanner {

enum class ThrowKind : std::uint8_t {
    Nothing,
    StandardException,  // a std::runtime_error
    OtherException,     // an int, which no std::exception handler catches
};

struct CallFault {
    std::optional<std::uint32_t> delayMs;  // wait this long before answering
    ThrowKind thrown = ThrowKind::Nothing;
    // Answer this code and do nothing else: no container comes back and nothing is set.
    std::optional<std::uint16_t> returnCode;
    // Capability reads only: TWRC_SUCCESS with a null hContainer.
    bool noContainer = false;
    // Capability reads only: the container's NumItems (arrays, enumerations) or CurrentIndex
    // (enumerations) replaced by this number; the items allocated stay those the source holds.
    std::optional<std::uint32_t> numItems;
    std::optional<std::uint32_t> currentIndex;

    // The later fault's actions override or add to this one's.
    void merge(const CallFault& later);

    friend bool operator==(const CallFault&, const CallFault&) = default;
};

// The first two actions, shared by the manager and the source: waits, then throws when told to.
// `where` names the call in the message of a std::runtime_error.
void delayAndThrow(const CallFault& fault, const std::string& where);

}  // namespace simscanner
