#pragma once
// Which source the watcher selects for a name, and by which pass.

#include "probe/configured_name.h"
#include "probe/probe_report.h"
#include "twain/twain_params.h"

namespace probe {

// The selection of a watcher that has just started, whose selected source is still the first
// entry: the entry the name chooses, or when none matches the entry that stays selected, or the
// manager's default source when the list is empty.
SelectionExplanation explainSelection(const twain::IdentityList& list,
                                      const ConfiguredName& configured);

}  // namespace probe
