#include "probe/probe_run.h"

#include <algorithm>
#include <string>

#include "platform/dynamic_library.h"
#include "platform/program_folder_argument.h"
#include "probe/configured_name.h"
#include "probe/feeder_watch.h"
#include "probe/json_report.h"
#include "probe/manager_diagnosis.h"
#include "probe/quoted_text.h"
#include "probe/sane_sensor.h"
#include "probe/selection_explanation.h"
#include "probe/snapshot_entries.h"
#include "probe/source_description.h"
#include "probe/text_report.h"
#include "twain/twain_params.h"

namespace probe {
namespace {

std::string sourceFailureText(const ProbeReport& report) {
    const std::int32_t index = report.selection.openedIndex;
    if (index < 0) {
        return "the manager's default source cannot be opened";
    }
    return sourceLabel(report, index) + " cannot be opened";
}

// For the opened source, when the SANE bridge presents it; the manager's default is its first.
std::optional<SaneSensor> saneSensorOf(const ProbeReport& report) {
    const std::int32_t index = std::max(report.selection.openedIndex, 0);
    if (report.snapshot.empty() || static_cast<std::size_t>(index) >= report.sources.size() ||
        !isSaneSource(report.sources[static_cast<std::size_t>(index)])) {
        return std::nullopt;
    }
    return readSaneSensor(report.sources[static_cast<std::size_t>(index)]);
}

// A name with a control byte in it would not stay one line, nor one value of tesk.ini.
bool fitsOnOneLine(const std::string& name) {
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

void writeNames(const ProbeReport& report, std::ostream& out) {
    for (const SourceDescription& source : report.sources) {
        if (fitsOnOneLine(source.productName)) {
            out << source.productName << '\n';
        }
    }
    out << std::flush;
}

}  // namespace

int runProbe(const ProbeOptions& options, std::ostream& out, std::ostream& err) {
    // Only the settings of a program folder are worth explaining; a name or --names needs none.
    const std::string folder = platform::programFolderOrDefault(options.folder);
    if (!options.name && !options.names && !platform::isProgramFolder(folder)) {
        err << kProgramName << ": " << folder
            << " holds neither tesk.ini nor Tesk.exe, so it is no program folder: give the "
               "folder of Tesk.exe with --folder=FOLDER, or a source name"
            << std::endl;
        return kExitNotAProgramFolder;
    }
    // The parameters object the watcher makes, with an observation of its snapshots.
    twain::TIETwainParams params(platform::kNoWindow, true);
    twain::SnapshotObservation observation;
    params.SetObservation(&observation);

    ProbeReport report;
    report.managerPath = platform::twainManagerPath();
    params.FillSourceList();
    if (!params.SourceListFilled()) {
        err << kProgramName << ": " << managerFailureText(report.managerPath, params.ManagerLink())
            << std::endl;
        return kExitManagerUnavailable;
    }
    for (const auto& identity : params.SourceList()) {
        report.sources.push_back(describeSource(*identity));
    }
    if (options.names) {
        writeNames(report, out);
        return kExitDone;
    }

    const ConfiguredName configured = configuredName(options.name, folder);
    report.selection = explainSelection(params.SourceList(), configured);
    // The watcher's own selection, which takes the read-only snapshot when it changes the
    // selected source; otherwise the lazy refresh takes it. Either way the source is opened once.
    params.SelectSourceByName(configured.name);
    params.EnsureSnapshot();
    if (observation.taken) {
        report.snapshot = snapshotEntries(params.Capabilities(), observation);
    }
    report.feeder = feederState(params.Capabilities(), observation);
    report.saneSensor = saneSensorOf(report);

    out << (options.json ? jsonReport(report) : textReport(report, options.verbose)) << std::flush;
    if (!observation.taken) {
        err << kProgramName << ": " << sourceFailureText(report) << std::endl;
        return kExitSourceUnavailable;
    }
    // An empty name asks for the first listed source, as the installer writes it when it lists
    // none.
    if (report.selection.match.index < 0 && !report.selection.name.empty()) {
        err << kProgramName << ": the name " << quotedText(report.selection.name)
            << " matches no listed source; the watcher would watch "
            << sourceLabel(report, report.selection.openedIndex) << " instead" << std::endl;
        return kExitNoSourceMatches;
    }
    if (options.watch) {
        watchFeeder(params, observation, report.feeder, options, out);
    }
    return kExitDone;
}

}  // namespace probe
