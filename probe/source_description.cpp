/*
 * Converts a TW_IDENTITY into printable fields and builds the labels that messages and reports use
 * to name a list entry.
 */
#include "probe/source_description.h"

#include <cstring>

#include "probe/quoted_text.h"
#include "twain/identity_text.h"
#include "twain/source_selection.h"

namespace probe {
namespace {}  // namespace

SourceDescription describeSource(const twain::TW_IDENTITY& identity) {
    SourceDescription source;
    source.productName = twain::productNameOf(identity);
    source.manufacturer = twain::identityText(identity.Manufacturer);
    source.productFamily = twain::identityText(identity.ProductFamily);
    source.majorVersion = identity.Version.MajorNum;
    source.minorVersion = identity.Version.MinorNum;
    source.versionInfo = twain::identityText(identity.Version.Info);
    return source;
}

// The index is shown counting from 1, so index 2 yields source 3 followed by its quoted product
// name; any index outside the list, -1 included, is named as the manager's default source.
std::string sourceLabel(const ProbeReport& report, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= report.sources.size()) {
        return "the manager's default source";
    }
    return "source " + std::to_string(index + 1) + " " +
           quotedText(report.sources[static_cast<std::size_t>(index)].productName);
}

}  // namespace probe
