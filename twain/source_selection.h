#pragma once
// The byte-wise text operations by which a configured name selects a source from the list.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "twain/identity_walk.h"
#include "twain/source_list.h"

namespace twain {

// "a" to "z" become "A" to "Z"; every other byte stays.
std::string upperCaseAscii(std::string_view text);

// Removes bytes of value 0x20 or less from both ends.
std::string trimControlAndBlanks(std::string_view text);

enum class SelectionPass : std::uint8_t { None, Exact, Prefix };

// Which entry a name chooses, and by which pass.
struct SourceMatch {
    std::int32_t index = -1;  // -1 when no entry matched
    SelectionPass pass = SelectionPass::None;
    std::size_t prefixLength = 0;  // the prefix pass: how many bytes agree
};

// The two passes of the selection by name, without selecting anything: an entry whose trimmed
// product name equals the name letter case aside, else the entry with the longest agreement where
// the shorter of the two is a prefix of the other (the earlier entry on equal lengths).
SourceMatch matchSourceName(const IdentityList& list, std::string_view name);

}  // namespace twain
