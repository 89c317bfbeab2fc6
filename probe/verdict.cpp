/*
 * Turns a probe report into its closing verdict line. obstacle runs its checks in a fixed order:
 * settings file, then source list, then configured name, then feeder state. It returns the first
 * problem it finds. verdictText wraps that problem, or, when there is none, states which scanner
 * will be watched. watchedName names the opened source by its quoted product name, or uses a
 * generic phrase when no listed source was opened.
 */
#include "probe/verdict.h"

#include "probe/quoted_text.h"

namespace probe {
namespace {

std::string watchedName(const ProbeReport& report) {
    const std::int32_t index = report.selection.openedIndex;
    // The sign is tested before the cast to size_t, so an index of -1 is caught here and never
    // wraps to a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= report.sources.size()) {
        return "the manager's default scanner";
    }
    return quotedText(report.sources[static_cast<std::size_t>(index)].productName);
}

// What keeps the watcher from its work, most basic first; empty when nothing does.
std::string obstacle(const ProbeReport& report) {
    const SelectionExplanation& selection = report.selection;
    if (!selection.settingsProblem.empty()) {
        return "tesk.ini cannot be read, so Quorvel ends at its first check: write tesk.ini "
               "beside Tesk.exe, with ScanSource= and one of the names above";
    }
    if (report.sources.empty()) {
        return "no scanner is listed: install the scanner's TWAIN driver, connect the scanner "
               "and switch it on";
    }
    // Only a name that was given and matched nothing counts; with an empty name this check passes.
    if (selection.match.index < 0 && !selection.name.empty()) {
        return "the name " + quotedText(selection.name) +
               " matches no listed scanner, so Quorvel would watch " + watchedName(report) +
               " instead: write one of the names above as ScanSource in tesk.ini";
    }
    // Tested after the name checks, so a mistyped name is reported before the open failure it may
    // cause.
    if (report.feeder == FeederState::Unavailable) {
        return watchedName(report) +
               " cannot be opened: switch the scanner on, connect it, and close any program "
               "that uses it";
    }
    if (report.feeder == FeederState::Unreadable) {
        return "Quorvel would watch " + watchedName(report) +
               ", but this scanner does not report whether paper is loaded, so it would never "
               "start Tesk.exe: this scanner cannot be watched";
    }
    return {};
}

}  // namespace

std::string verdictText(const ProbeReport& report) {
    const std::string problem = obstacle(report);
    if (!problem.empty()) {
        return "Verdict: " + problem + ".";
    }
    return "Verdict: Quorvel will watch " + watchedName(report) + " and can see its feeder.";
}

}  // namespace probe
