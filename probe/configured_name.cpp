/*
 * Chooses the name to explain: the command-line name when one is given, otherwise ScanSource from
 * tesk.ini in the given folder, with a failure to read the file kept as text in the result instead
 * of thrown.
 */
#include "probe/configured_name.h"

#include <exception>

#include "platform/failure.h"
#include "watcher/settings.h"

namespace probe {

ConfiguredName configuredName(const std::optional<std::string>& commandLineName,
                              const std::string& folder) {
    if (commandLineName) {
        return {*commandLineName, NameOrigin::CommandLine, {}, {}};
    }
    ConfiguredName configured;
    configured.origin = NameOrigin::SettingsFile;
    // The folder is joined without adding a separator, so it must already end with one.
    configured.settingsFile = folder + std::string(watcher::kSettingsFileName);
    watcher::Settings settings;
    try {
        settings.load(configured.settingsFile);
    } catch (const std::exception& failure) {
        // The watcher then runs with empty settings too, and passes the empty name.
        configured.settingsProblem = platform::failureMessage(failure);
    }
    // Read whether or not the load succeeded, so a failed file still yields a result.
    configured.name = settings.value("ScanSource");
    return configured;
}

}  // namespace probe
