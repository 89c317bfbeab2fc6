#pragma once
// What the watcher's lines on standard error say of its scanner, as the keeper's log keeps them
// (after "watcher N stderr: "). The watcher says its commonest faults once when they start and
// once when they end; between the two the fault lasts, however many ticks go by.

#include <string_view>

namespace keeper {

enum class WatcherFaultLine {
    Other,        // anything else the watcher says: complaints about settings, crashes
    Blind,        // a fault that keeps the watcher from seeing paper ("... no paper is seen ...")
    OtherSource,  // ScanSource matches no listed source: another source is watched
    Ended,        // the fault said before has ended ("... again", "... now")
};

WatcherFaultLine classifyWatcherLine(std::string_view line);

}  // namespace keeper
