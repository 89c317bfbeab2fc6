#pragma once
// What the configuration can make one kind of call do instead of, or besides, its honest answer.
// Several actions may be set for the same call; they act in the order of the fields below.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "source/answer.h"

namespace simscanner {

enum class ThrowKind : std::uint8_t {
    Nothing,
    StandardException,  // a std::runtime_error
    OtherException,     // an int, which no std::exception handler catches
};

// Which floating-point exceptions a call unmasks before it answers.
enum class FloatingPointUnmask : std::uint8_t {
    Nothing,
    Sse,  // every exception in MXCSR
    X87,  // every exception in the x87 control word
    All,  // both
};

struct OnceFault;

struct CallFault {
    std::optional<std::uint32_t> delayMs;  // wait this long before answering
    FloatingPointUnmask unmasked = FloatingPointUnmask::Nothing;
    bool crash = false;  // die of an access violation: a write through a null pointer
    bool hang = false;   // never return
    ThrowKind thrown = ThrowKind::Nothing;
    // Answer this code and do nothing else: no container comes back and nothing is set.
    std::optional<std::uint16_t> returnCode;
    // Capability reads only: TWRC_SUCCESS with a null hContainer.
    bool noContainer = false;
    // Capability reads only: the container's NumItems (arrays, enumerations) or CurrentIndex
    // (enumerations) replaced by this number; the items allocated stay those the source holds.
    std::optional<std::uint32_t> numItems;
    std::optional<std::uint32_t> currentIndex;
    // Lines marked `once`: their actions act only while their marker file does not exist.
    std::vector<OnceFault> onceFaults;

    // The later fault's actions override or add to this one's.
    void merge(const CallFault& later);

    friend bool operator==(const CallFault&, const CallFault&) = default;
};

// The actions of one configuration line that act on one call only, across processes: the call
// that finds `markerFile` missing creates it, then acts.
struct OnceFault {
    std::string markerFile;
    CallFault actions;

    friend bool operator==(const OnceFault&, const OnceFault&) = default;
};

// Everything a fault does before the call answers, shared by the manager and the source: picks
// the `once` lines that still act (creating their markers), waits, unmasks floating-point
// exceptions, crashes, hangs, throws. Returns the actions that act on this call, for the answer
// itself (return code, container lies). `where` names the call in a std::runtime_error.
CallFault actBeforeAnswering(const CallFault& configured, const std::string& where);

// The answer of a fault's return code, which answers alone: the call does nothing else, and a
// failure reports TWCC_BUMMER.
twain_source::Answer faultAnswer(std::uint16_t returnCode);

}  // namespace simscanner
