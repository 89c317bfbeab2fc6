#pragma once
// The simulated manager's trace as short lines, so a test can compare whole call sequences:
//   "MSG_OPENDSM", "MSG_OPENDS Model X100", "GET ICAP_UNITS", "SET ICAP_UNITS 05 00 00 00 00 00",
// with " rc=N" appended when a call did not answer TWRC_SUCCESS.

#include <string>
#include <vector>

#include "tools/simscanner/sim_harness.h"
#include "tools/simscanner/twain_names.h"
#include "twain/twain_constants.h"

namespace testing_support {

inline std::string hexBytes(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

inline std::string summarize(const simscanner::TraceEntry& e) {
    std::string line;
    if (e.dat == twain::DAT_CAPABILITY) {
        const bool set = e.msg == twain::MSG_SET;
        line = std::string(set ? "SET " : "GET ") + simscanner::capabilityName(e.cap);
        if (set) {
            line += " " + hexBytes(e.bytes);
        }
    } else if (e.dat == twain::DAT_IMAGELAYOUT) {
        line = e.msg == twain::MSG_SET ? "SETFRAME " + hexBytes(e.bytes) : "GETFRAME";
    } else {
        line = simscanner::messageName(e.msg);
        if (e.msg == twain::MSG_OPENDS) {
            line += " " + e.productName;
        }
    }
    if (e.returnCode != twain::TWRC_SUCCESS) {
        line += " rc=" + std::to_string(e.returnCode);
    }
    return line;
}

inline std::vector<std::string> summarize(const std::vector<simscanner::TraceEntry>& trace) {
    std::vector<std::string> lines;
    for (const auto& entry : trace) {
        lines.push_back(summarize(entry));
    }
    return lines;
}

// Only the capability calls of a trace, in order.
inline std::vector<std::string> capabilityCalls(const std::vector<simscanner::TraceEntry>& trace) {
    std::vector<std::string> lines;
    for (const auto& entry : trace) {
        if (entry.dat == twain::DAT_CAPABILITY || entry.dat == twain::DAT_IMAGELAYOUT) {
            lines.push_back(summarize(entry));
        }
    }
    return lines;
}

}  // namespace testing_support

namespace testing_support {

// Only the manager's own calls of a trace (no capability or image layout call), in order.
inline std::vector<std::string> managerCalls(const std::vector<simscanner::TraceEntry>& trace) {
    std::vector<std::string> lines;
    for (const auto& entry : trace) {
        if (entry.dat != twain::DAT_CAPABILITY && entry.dat != twain::DAT_IMAGELAYOUT) {
            lines.push_back(summarize(entry));
        }
    }
    return lines;
}

}  // namespace testing_support
