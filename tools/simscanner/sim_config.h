#pragma once
// The simulated scanner's configuration: a line-based text a person can write (the grammar is
// in tools/simscanner/README.md). A malformed line is skipped and reported in `errors`; the
// rest of the file still counts.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/simscanner/call_fault.h"
#include "tools/simscanner/source_description.h"

namespace simscanner {

// How an identity walk ends after the last source.
enum class WalkEnd : std::uint8_t {
    EndOfList,       // TWRC_ENDOFLIST, as the standard says
    EndlessSuccess,  // TWRC_SUCCESS for ever, going round the sources again
    EndlessFailure,  // TWRC_FAILURE for ever
};

struct ManagerDescription {
    std::map<std::uint16_t, CallFault> messageFaults;  // by MSG_ number
    WalkEnd walkEnd = WalkEnd::EndOfList;
    // Data source libraries (*.ds) are loaded from the subfolders of this folder at every
    // MSG_OPENDSM, after the virtual sources; empty for none.
    std::string dataSourceFolder;
};

struct SimConfig {
    ManagerDescription manager;
    std::vector<SourceDescription> sources;  // in the manager's order
    std::vector<std::string> errors;         // "line N: why: the line"
};

// `configFolder` anchors relative paper paths; empty leaves them as written.
SimConfig parseConfig(std::string_view text, const std::string& configFolder);

// What the manager offers without a configuration file: one source, kDefaultProductName,
// without paper.
SimConfig defaultConfig();

}  // namespace simscanner
