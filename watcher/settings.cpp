/*
 * Loads the settings text once, saying when the file was longer than the read limit, and answers
 * each lookup by scanning the lines again; the presence check works from a folder alone.
 */
#include "watcher/settings.h"

#include "platform/files.h"
#include "platform/process_hygiene.h"
#include "platform/text_compare.h"

namespace watcher {

void Settings::load(const std::string& path) {
    platform::FileStart start = platform::readFileStart(path, kSettingsReadLimit);
    if (start.longer) {
        platform::reportProblem("the settings file \"" + path + "\" is longer than " +
                                std::to_string(kSettingsReadLimit) + " bytes: only its first " +
                                std::to_string(kSettingsReadLimit) +
                                " bytes were read, the rest is ignored");
    }
    setText(start.bytes);
}

std::string Settings::value(std::string_view name) const {
    std::string found;
    // Lines without '=' or with another name return true and are passed over; the first match
    // returns false. The text after its first '=' is kept as is, untrimmed: "Langue=fr" looked up
    // as "langue" gives "fr".
    forEachLine(text_, [&](std::string_view line) {
        const auto equals = line.find('=');
        if (equals == std::string_view::npos ||
            !platform::equalIgnoringCase(line.substr(0, equals), name)) {
            return true;
        }
        found = line.substr(equals + 1);
        return false;
    });
    return found;
}

bool settingsFilePresent(const std::string& programFolder) {
    // The folder is joined without a separator, so it must already end with one.
    return platform::isFileWithValidTimestamp(programFolder + std::string(kSettingsFileName));
}

}  // namespace watcher
