/*
 * Builds FeederFault texts from a TWAIN client's last observation and selection. Each fault holds
 * a failure message, the message for when it ends, and a priority. refreshFault picks its fault
 * from where the bracket stopped. selectionFault compares the configured name with the listed
 * sources. An empty FeederFault means all was well this time, and nullopt means nothing was
 * learned.
 */
#include "watcher/twain_feeder_faults.h"

#include <algorithm>

#include "platform/dynamic_library.h"
#include "twain/identity_text.h"
#include "twain/twain_constants.h"
#include "watcher/manager_missing_text.h"

namespace watcher {
namespace {

using platform::LinePriority;

// A name as one line: a control byte in it (names come from drivers and from tesk.ini) would
// break the line in the keeper's log and the journal.
std::string quoted(std::string text) {
    for (char& c : text) {
        // A tab in a name gives "a?b" inside the quotes. Bytes from 0x80 up pass through
        // unchanged, since only values below 0x20 and 0x7F are replaced.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return "\"" + text + "\"";
}

FeederFault managerNotLoaded() {
    const std::string path = platform::twainManagerPath();
    // A missing file and a file that fails to load get different failure texts but the same end
    // text, since both end once the manager loads.
    if (!platform::isRegularFile(path)) {
        return {managerMissingText() + "; no paper is seen until then",
                "the TWAIN data source manager " + path + " is loaded now", LinePriority::Error};
    }
    return {"the TWAIN data source manager " + path +
                " cannot be loaded: not a library, or without DSM_Entry; no paper is seen until "
                "then",
            "the TWAIN data source manager " + path + " is loaded now", LinePriority::Error};
}

FeederFault managerRefused(std::uint16_t code) {
    const std::string path = platform::twainManagerPath();
    // The manager's return code is shown as a decimal number, so a refusal with code 1 reads
    // "return code 1".
    return {"the TWAIN data source manager " + path + " refused to open (return code " +
                std::to_string(code) + "); no paper is seen until it opens",
            "the TWAIN data source manager " + path + " opens again", LinePriority::Error};
}

std::string sourceWords(const std::string& openedName) {
    // An empty name means the default source was opened, so an empty pair of quotes never appears
    // in a message.
    return openedName.empty() ? std::string("the manager's default TWAIN source")
                              : "the TWAIN source " + quoted(openedName);
}

FeederFault sourceRefused(const std::string& openedName, std::uint16_t code) {
    return {sourceWords(openedName) + " cannot be opened (return code " + std::to_string(code) +
                "): is the scanner switched on, connected and free of other programs? No paper "
                "is seen until it opens",
            sourceWords(openedName) + " opens again", LinePriority::Error};
}

FeederFault feederUnreadable(const std::string& openedName) {
    return {sourceWords(openedName) +
                " does not report its feeder (reading CAP_FEEDERLOADED failed): no paper is seen "
                "in it",
            sourceWords(openedName) + " reports its feeder again", LinePriority::Error};
}

bool feederReadFailed(const twain::SnapshotObservation& observation) {
    // A completed bracket can still list failed reads; only a failed CAP_FEEDERLOADED read is a
    // fault here, and any other failed read is ignored.
    return std::find(observation.failedReads.begin(), observation.failedReads.end(),
                     twain::CAP_FEEDERLOADED) != observation.failedReads.end();
}

}  // namespace

std::optional<FeederFault> refreshFault(const twain::SnapshotObservation& observation,
                                        const std::string& openedName) {
    switch (observation.stop) {
        case twain::BracketStop::ManagerNotLoaded:
            return managerNotLoaded();
        case twain::BracketStop::ManagerRefusedOpen:
            return managerRefused(observation.refusalCode);
        case twain::BracketStop::SourceRefusedOpen:
            return sourceRefused(openedName, observation.refusalCode);
        case twain::BracketStop::Completed:
            if (feederReadFailed(observation)) {
                return feederUnreadable(openedName);
            }
            return FeederFault{};
        // These stops give no verdict, so they return nullopt, unlike Completed, which returns at
        // least an empty fault.
        case twain::BracketStop::NotRun:
        case twain::BracketStop::ClientBusy:
        case twain::BracketStop::SourceStillOpen:
            break;
    }
    return std::nullopt;
}

std::optional<FeederFault> selectionFault(const std::string& scanSource, bool matched, bool listed,
                                          const twain::IdentityList& list,
                                          std::int32_t watchedIndex) {
    // While the sources could not be listed, no selection verdict is given; the refresh fault
    // explains that case.
    if (!listed) {
        return std::nullopt;
    }
    // An empty ScanSource asks for the first listed source, as the installer writes it when it
    // finds no source to name.
    if (matched || scanSource.empty()) {
        return FeederFault{};
    }
    const std::string start = "ScanSource " + quoted(scanSource) + " matches ";
    const std::string end = start + "a listed source again";
    // With no listed sources, ScanSource "X" reads: ScanSource "X" matches no source: the manager
    // lists none, and its default source is watched instead.
    if (list.empty()) {
        return FeederFault{start +
                               "no source: the manager lists none, and its default source is "
                               "watched instead",
                           end, LinePriority::Warning};
    }
    std::string watched = "the manager's default source";
    // An index outside the list, such as -1, keeps the default-source wording. An index inside it
    // is shown counting from 1, so index 0 reads source 1 followed by the quoted product name.
    if (watchedIndex >= 0 && watchedIndex < static_cast<std::int32_t>(list.size())) {
        watched = "source " + std::to_string(watchedIndex + 1) + " " +
                  quoted(twain::productNameOf(*list[static_cast<std::size_t>(watchedIndex)]));
    }
    // For example, ScanSource "Fuji" with two listed sources and watchedIndex 1 reads: ScanSource
    // "Fuji" matches none of the 2 listed sources: source 2, with its quoted name, is watched
    // instead.
    return FeederFault{start + "none of the " + std::to_string(list.size()) +
                           " listed sources: " + watched +
                           " is watched instead; name one of them (quorvel-probe lists them)",
                       end, LinePriority::Warning};
}

}  // namespace watcher
