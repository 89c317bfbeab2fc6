/*
 * Builds the plain-text report as one string in a fixed order: header, source table, selection,
 * snapshot with its feeder verdict, then the overall verdict. Separate functions give the line
 * that starts a feeder watch and one line per feeder change. Names pass through visibleText or
 * quotedText so that control bytes show as \xNN, and every number goes through numberText.
 */
#include "probe/text_report.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "probe/number_text.h"
#include "probe/quoted_text.h"
#include "probe/sane_sensor.h"
#include "probe/source_description.h"
#include "probe/verdict.h"
#include "twain/source_selection.h"

namespace probe {
namespace {

// A remark starts after 2 + 23 + 10 = 35 columns plus two blanks, unless a longer field name or
// value pushes it further right.
constexpr std::size_t kFieldWidth = 23;
constexpr std::size_t kValueWidth = 10;

// Pads but never truncates: a cell longer than the width is kept whole and widens its line.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

std::string versionText(const SourceDescription& source) {
    std::string text =
        std::to_string(source.majorVersion) + "." + std::to_string(source.minorVersion);
    // The version info is trimmed of control bytes and blanks first, so info made only of blanks
    // leaves plain "1.2".
    const std::string info = twain::trimControlAndBlanks(source.versionInfo);
    return info.empty() ? text : text + " " + visibleText(info);
}

void appendHeader(std::string& out, const ProbeReport& report) {
    out += "Quorvel probe " QUORVEL_VERSION "\n";
    out += "TWAIN data source manager: " + visibleText(report.managerPath) + "\n";
}

// One table row per source, its columns as wide as their widest cell.
void appendSources(std::string& out, const ProbeReport& report) {
    out += "\nSources, in the manager's order:\n";
    if (report.sources.empty()) {
        out += "  none: the manager lists no source\n";
        return;
    }
    using Row = std::array<std::string, 5>;
    // The header row is measured along with the data, so each column is at least as wide as its
    // heading.
    std::vector<Row> rows{{"#", "Product name", "Manufacturer", "Family", "Version"}};
    for (std::size_t i = 0; i < report.sources.size(); ++i) {
        const SourceDescription& source = report.sources[i];
        rows.push_back({std::to_string(i + 1), visibleText(source.productName),
                        visibleText(source.manufacturer), visibleText(source.productFamily),
                        versionText(source)});
    }
    std::array<std::size_t, 5> widths{};
    for (const Row& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += "  " + padded(row[column], widths[column]);
        }
        // Every cell is padded, the last one included, so the blanks left at the end of the line
        // are cut.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
}

std::string matchText(const ProbeReport& report) {
    const twain::SourceMatch& match = report.selection.match;
    const std::string chosen = sourceLabel(report, match.index);
    // SelectionPass::None leaves the switch and falls through to the no-match text below.
    switch (match.pass) {
        case twain::SelectionPass::Exact:
            return chosen + ", by the exact pass: equal, letter case aside";
        case twain::SelectionPass::Prefix:
            return chosen + ", by the prefix pass: " + std::to_string(match.prefixLength) +
                   " bytes agree, letter case aside";
        case twain::SelectionPass::None:
            break;
    }
    return "none: no product name equals the name, and none agrees with it as a prefix";
}

std::string openedText(const ProbeReport& report) {
    const SelectionExplanation& selection = report.selection;
    const std::string opened = sourceLabel(report, selection.openedIndex);
    // An empty snapshot is how the report records a source that could not be opened.
    if (report.snapshot.empty()) {
        return opened + ", tried: it cannot be opened";
    }
    // A negative match index with a non-negative opened index is the fallback to the first entry;
    // with an empty list both are -1, and only the plain label is shown.
    if (selection.match.index < 0 && selection.openedIndex >= 0) {
        return opened + ": no name matches, so the watcher watches this one instead";
    }
    return opened;
}

// The platform says why a file cannot be opened in French, as the watcher's step logs do; the
// probe speaks English throughout.
std::string englishProblem(const std::string& message) {
    constexpr std::string_view kFrench = "Impossible d'ouvrir le fichier ";
    // rfind at position 0 tests only for the prefix; any other message is returned unchanged.
    if (message.rfind(kFrench, 0) == 0) {
        return "cannot open the file " + message.substr(kFrench.size());
    }
    return message;
}

void appendSelection(std::string& out, const ProbeReport& report) {
    const SelectionExplanation& selection = report.selection;
    out += "\nSelection:\n";
    out += "  Name     " + quotedText(selection.name);
    if (selection.origin == NameOrigin::CommandLine) {
        out += ", given on the command line\n";
    } else {
        out += ", the ScanSource of " + visibleText(selection.settingsFile) + "\n";
    }
    if (!selection.settingsProblem.empty()) {
        out += "  Problem  " + visibleText(englishProblem(selection.settingsProblem)) + "\n";
        out += "           Without this file the watcher stops at its first tick.\n";
    }
    out += "  Match    " + matchText(report) + "\n";
    out += "  Opened   " + openedText(report) + "\n";
}

// Chooses among four forms: "none", a range, the bare current value, or the current value followed
// by its items; for example, items 100, 200 and 300 with current 200 give "200 (items 100 200
// 300)".
std::string listText(const ListValue& list) {
    const std::string current = numberText(list.current);
    if (list.items.empty()) {
        // An empty list whose range and current value are all zero is shown as "none".
        if (list.rangeMin == 0.0 && list.rangeMax == 0.0 && list.rangeStep == 0.0 &&
            list.current == 0.0) {
            return "none";
        }
        return current + " (range " + numberText(list.rangeMin) + " to " +
               numberText(list.rangeMax) + ", step " + numberText(list.rangeStep) + ")";
    }
    // A single item equal to the current value is shown once, as the current value alone.
    if (list.items.size() == 1 && list.items[0] == list.current) {
        return current;
    }
    std::string items;
    for (const double item : list.items) {
        items += (items.empty() ? "" : " ") + numberText(item);
    }
    return current + " (items " + items + ")";
}

struct ValueText {
    std::string operator()(std::monostate) const { return "-"; }
    std::string operator()(bool value) const { return value ? "true" : "false"; }
    std::string operator()(double value) const { return numberText(value); }
    std::string operator()(const ListValue& list) const { return listText(list); }
};

// The watcher needs this one read; the others only fill the record.
constexpr std::string_view kFeederField = "FeederLoaded";

// A failed FeederLoaded read is always marked, because the watcher depends on it; other failed
// reads are marked only with --verbose.
bool marked(const SnapshotEntry& entry, bool verbose) {
    return entry.readFailed && (verbose || entry.field == kFeederField);
}

std::string entryLine(const SnapshotEntry& entry, bool verbose) {
    std::string line =
        "  " + padded(entry.field, kFieldWidth) + std::visit(ValueText{}, entry.value);
    std::string remark = marked(entry, verbose) ? "[read failed: fallback]" : "";
    if (!entry.note.empty()) {
        remark += (remark.empty() ? "" : " ") + entry.note;
    }
    if (!remark.empty()) {
        // The line is padded to the remark column first, so remarks line up whenever the values
        // are short enough.
        line = padded(line, 2 + kFieldWidth + kValueWidth) + "  " + remark;
    }
    return line + "\n";
}

std::string feederVerdict(FeederState state) {
    switch (state) {
        case FeederState::Loaded:
            return "Feeder: paper is loaded.\n";
        case FeederState::Empty:
            return "Feeder: no paper.\n";
        case FeederState::Unreadable:
            return "Feeder: CAP_FEEDERLOADED cannot be read, so the watcher never sees paper in "
                   "this source.\n";
        case FeederState::Unavailable:
            break;
    }
    return "Feeder: unknown, the source cannot be opened.\n";
}

// Without --verbose: how many reads failed that the watcher does without.
std::string unmarkedText(const ProbeReport& report, bool verbose) {
    // Counts failed reads left unmarked; with --verbose every failed read is marked, so the count
    // stays zero and nothing is added, and a failed FeederLoaded read is never counted.
    std::size_t count = 0;
    for (const SnapshotEntry& entry : report.snapshot) {
        if (entry.readFailed && !marked(entry, verbose)) {
            ++count;
        }
    }
    if (count == 0) {
        return {};
    }
    const std::string reads = count == 1 ? " other read failed and shows its fallback value"
                                         : " other reads failed and show fallback values";
    return "  (" + std::to_string(count) + reads + "; --verbose marks them)\n";
}

void appendSnapshot(std::string& out, const ProbeReport& report, bool verbose) {
    if (report.snapshot.empty()) {
        out += "\nSnapshot: none, the source cannot be opened.\n";
        return;
    }
    out += "\nSnapshot of " + sourceLabel(report, report.selection.openedIndex) +
           ", read-only (nothing written back):\n";
    for (const SnapshotEntry& entry : report.snapshot) {
        out += entryLine(entry, verbose);
    }
    out += unmarkedText(report, verbose);
    out += "\n" + feederVerdict(report.feeder);
    // The SANE lines appear only when a sensor answer was obtained, under the feeder verdict.
    if (report.saneSensor) {
        out += saneSensorText(*report.saneSensor);
    }
}

std::string feederChangeText(FeederState state) {
    switch (state) {
        case FeederState::Loaded:
            return "paper loaded";
        case FeederState::Empty:
            return "no paper";
        case FeederState::Unreadable:
            return "CAP_FEEDERLOADED cannot be read";
        case FeederState::Unavailable:
            break;
    }
    return "the source cannot be opened";
}

}  // namespace

std::string textReport(const ProbeReport& report, bool verbose) {
    std::string out;
    appendHeader(out, report);
    appendSources(out, report);
    appendSelection(out, report);
    appendSnapshot(out, report, verbose);
    // The overall verdict comes last and is built from the whole report.
    out += "\n" + verdictText(report) + "\n";
    return out;
}

std::string textWatchStart(int intervalMs) {
    // The interval is divided by 1000.0, so 1500 ms prints as 1.5 s and 2000 ms as 2 s.
    return "\nWatching the feeder every " + numberText(intervalMs / 1000.0) + " s; Ctrl-C stops.\n";
}

std::string textFeederChange(const platform::LocalTime& time, FeederState state) {
    // Each feeder change is one line: the HH:MM:SS clock time, two blanks, then the new state.
    return clockText(time) + "  " + feederChangeText(state) + "\n";
}

}  // namespace probe
