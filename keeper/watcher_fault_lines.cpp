/*
 * Sorts one line the watcher wrote to standard error into a fault kind, after dropping a fixed
 * name prefix when the line starts with it; the end phrases are tested first, so a line ending in
 * " again" counts as Ended even if it mentions paper.
 */
#include "keeper/watcher_fault_lines.h"

namespace keeper {
namespace {

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

WatcherFaultLine classifyWatcherLine(std::string_view line) {
    constexpr std::string_view kPrefix = "quorvel: ";
    if (line.substr(0, kPrefix.size()) == kPrefix) {
        line.remove_prefix(kPrefix.size());
    }
    if (endsWith(line, " again") || endsWith(line, " is loaded now") ||
        endsWith(line, " is there now")) {
        return WatcherFaultLine::Ended;
    }
    if (line.find("paper is seen") != std::string_view::npos) {
        return WatcherFaultLine::Blind;
    }
    // Needs both the leading "ScanSource " and " matches "; a line shorter than 11 characters
    // gives a shorter substring and simply fails the comparison.
    if (line.substr(0, 11) == "ScanSource " && line.find(" matches ") != std::string_view::npos) {
        return WatcherFaultLine::OtherSource;
    }
    return WatcherFaultLine::Other;
}

}  // namespace keeper
