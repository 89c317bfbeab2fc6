/*
 * Copies the configured name and where it came from, matches it against the list and derives the
 * entry that gets opened: with three listed sources and no match, openedIndex is 0.
 */
#include "probe/selection_explanation.h"

#include "twain/source_selection.h"

namespace probe {

SelectionExplanation explainSelection(const twain::IdentityList& list,
                                      const ConfiguredName& configured) {
    SelectionExplanation explanation;
    explanation.name = configured.name;
    explanation.origin = configured.origin;
    explanation.settingsFile = configured.settingsFile;
    explanation.settingsProblem = configured.settingsProblem;
    explanation.match = twain::matchSourceName(list, configured.name);
    if (explanation.match.index >= 0) {
        explanation.openedIndex = explanation.match.index;
    } else {
        // With no match the watcher keeps its first entry selected; an empty list gives -1, which
        // stands for the manager's default source.
        explanation.openedIndex = list.empty() ? -1 : 0;
    }
    return explanation;
}

}  // namespace probe
