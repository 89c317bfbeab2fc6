#include "watcher/settings.h"

#include "platform/files.h"
#include "platform/text_compare.h"

namespace watcher {

void Settings::load(const std::string& path) {
    setText(platform::readWholeFile(path));
}

std::string Settings::value(std::string_view name) const {
    for (const auto& line : lines_) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        if (platform::equalIgnoringCase(std::string_view(line).substr(0, equals), name)) {
            return line.substr(equals + 1);
        }
    }
    return {};
}

bool settingsFilePresent(const std::string& programFolder) {
    return platform::isFileWithValidTimestamp(programFolder + std::string(kSettingsFileName));
}

}  // namespace watcher
