#pragma once
// What a data source answers one call with: the return code for the caller, the condition code
// that DAT_STATUS reports afterwards, and whether the call did what it asks (a refused or faked
// MSG_OPENDS leaves the source closed). One table turns the reasons a source refuses a call into
// condition codes, so that every source of Quorvel refuses alike.

#include <cstdint>

#include "twain/twain_constants.h"

namespace twain_source {

enum class Refusal {
    NoData,                 // a null record
    OutOfSequence,          // not in the state the call needs
    UnknownCall,            // a triplet the source does not take
    CannotScan,             // a scan asked of a source that has no images to give
    NoSource,               // nothing to present or open
    AlreadyOpen,            // MSG_OPENDS of a source another program holds open
    UnsupportedCapability,  // a capability the source does not have
    ReadOnlyCapability,     // a change of a capability that only reports
    BadValue,               // a value or container the capability does not take
    NoMemory,               // the container cannot be allocated
    Unexpected,             // anything else that went wrong inside the source
};

// The one table.
constexpr std::uint16_t conditionCodeOf(Refusal refusal) {
    switch (refusal) {
        case Refusal::NoData:
        case Refusal::BadValue:
            return twain::TWCC_BADVALUE;
        case Refusal::OutOfSequence:
            return twain::TWCC_SEQERROR;
        case Refusal::UnknownCall:
            return twain::TWCC_BADPROTOCOL;
        case Refusal::NoSource:
            return twain::TWCC_NODS;
        case Refusal::AlreadyOpen:
            return twain::TWCC_MAXCONNECTIONS;
        case Refusal::UnsupportedCapability:
        case Refusal::CannotScan:  // as for a capability the source lacks
            return twain::TWCC_CAPUNSUPPORTED;
        case Refusal::ReadOnlyCapability:
            return twain::TWCC_CAPBADOPERATION;
        case Refusal::NoMemory:
            return twain::TWCC_LOWMEMORY;
        case Refusal::Unexpected:
            break;
    }
    return twain::TWCC_BUMMER;
}

struct Answer {
    std::uint16_t returnCode = twain::TWRC_SUCCESS;
    std::uint16_t conditionCode = twain::TWCC_SUCCESS;
    bool done = true;  // false: the call changed nothing, whatever its return code

    static Answer success() { return {}; }
    static Answer refused(Refusal refusal) {
        return {twain::TWRC_FAILURE, conditionCodeOf(refusal), false};
    }
    static Answer failed(std::uint16_t conditionCode) {
        return {twain::TWRC_FAILURE, conditionCode, false};
    }
    bool succeeded() const { return returnCode == twain::TWRC_SUCCESS && done; }
};

}  // namespace twain_source
