#pragma once
// A source list entry as the probe shows it.

#include "probe/probe_report.h"
#include "twain/twain_records.h"

namespace probe {

SourceDescription describeSource(const twain::TW_IDENTITY& identity);

// The entry at `index` for a person: "source", its number from 1 and its product name; or the
// manager's default source for -1.
std::string sourceLabel(const ProbeReport& report, std::int32_t index);

}  // namespace probe
