#pragma once
// Everything the configuration says about one virtual source: its identity, its capabilities
// with the container each is answered with, its paper file and the faults it injects.

#include <cstdint>
#include <map>
#include <string>

#include "tools/simscanner/call_fault.h"
#include "tools/simscanner/capability_value.h"
#include "twain/twain_records.h"

namespace simscanner {

inline constexpr const char* kDefaultProductName = "Quorvel Virtual Scanner";

struct SourceDescription {
    std::string productName = kDefaultProductName;
    std::string manufacturer = "Lorvane";
    std::string productFamily = "Simulated";
    std::uint16_t versionMajor = 1;
    std::uint16_t versionMinor = 0;
    std::string versionInfo;

    // CAP_FEEDERLOADED is TRUE while this file exists; empty when the source has none.
    std::string paperFile;

    std::map<std::uint16_t, CapabilityValue> capabilities;
    std::map<std::uint16_t, CallFault> getFaults;  // MSG_GET, MSG_GETCURRENT, MSG_GETDEFAULT
    std::map<std::uint16_t, CallFault> setFaults;  // MSG_SET, MSG_RESET
    CallFault everyGetFault;                       // `get *`, under the capability's own
    CallFault everySetFault;                       // `set *`
    CallFault imageLayoutGetFault;
    CallFault imageLayoutSetFault;

    // A letter page in inches; document, page and frame 1.
    twain::TW_IMAGELAYOUT imageLayout{{{0, 0}, {0, 0}, {8, 0x8000}, {11, 0}}, 1, 1, 1};

    // Manager messages aimed at this source.
    CallFault openFault;   // MSG_OPENDS
    CallFault closeFault;  // MSG_CLOSEDS
};

}  // namespace simscanner
