#include "probe/source_description.h"

#include <cstring>

#include "probe/quoted_text.h"
#include "twain/source_selection.h"

namespace probe {
namespace {

// A TW_STR32 text: the bytes before its first zero, or all of them.
std::string str32(const char (&text)[twain::kStr32Size]) {
    return std::string(text, strnlen(text, twain::kStr32Size));
}

}  // namespace

SourceDescription describeSource(const twain::TW_IDENTITY& identity) {
    SourceDescription source;
    source.productName = twain::productName(identity);
    source.manufacturer = str32(identity.Manufacturer);
    source.productFamily = str32(identity.ProductFamily);
    source.majorVersion = identity.Version.MajorNum;
    source.minorVersion = identity.Version.MinorNum;
    source.versionInfo = str32(identity.Version.Info);
    return source;
}

std::string sourceLabel(const ProbeReport& report, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= report.sources.size()) {
        return "the manager's default source";
    }
    return "source " + std::to_string(index + 1) + " " +
           quotedText(report.sources[static_cast<std::size_t>(index)].productName);
}

}  // namespace probe
