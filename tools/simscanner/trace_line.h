#pragma once
// One line of the simulated manager's trace. Every call appends a "call" line; configuration
// problems append "error" lines. Fields are separated by tabs:
//
//   call  dg=0x00000001  dat=0x0001  msg=0x0001  dest=Model X100  cap=0x1003  con=0x0005
//         bytes=060001000000  rc=0x0000
//   error  line 4: unknown capability CAP_FOO: cap CAP_FOO = onevalue bool 1
//
// dest is empty for the manager. cap and con appear for DAT_CAPABILITY, name for DAT_IDENTITY,
// bytes for DAT_CAPABILITY and DAT_IMAGELAYOUT. rc is "thrown" when the call threw. Control
// characters in names and messages are written as '?', so a line stays one line of fields.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace simscanner {

// The return code of a call that threw instead of returning.
inline constexpr std::uint16_t kReturnCodeThrown = 0xFFFF;

struct TraceEntry {
    std::uint32_t dg = 0;
    std::uint16_t dat = 0;
    std::uint16_t msg = 0;
    std::string destination;  // "" for the manager, else the source's ProductName
    std::uint16_t cap = 0;
    std::uint16_t conType = 0;
    // The container's bytes (sent for MSG_SET, returned for the reads) or the 28 bytes of a
    // TW_IMAGELAYOUT (sent for MSG_SET, returned for the reads).
    std::vector<std::uint8_t> bytes;
    std::uint16_t returnCode = 0;
    // DAT_IDENTITY: the ProductName the manager returned (MSG_GETFIRST, MSG_GETNEXT,
    // MSG_GETDEFAULT) or was sent (MSG_OPENDS, MSG_CLOSEDS).
    std::string productName;

    friend bool operator==(const TraceEntry&, const TraceEntry&) = default;
};

std::string formatCallLine(const TraceEntry& entry);
std::string formatErrorLine(const std::string& message);

// The call on a "call" line; empty for any other line.
std::optional<TraceEntry> parseCallLine(const std::string& line);
// The message of an "error" line; empty for any other line.
std::optional<std::string> parseErrorLine(const std::string& line);

}  // namespace simscanner
