/*
 * Maps the language setting to the texts of the first two steps, and writes step logs. Each write
 * makes a new file named from the folder, the step number and the current local time, and holds
 * the lines joined with CR LF.
 */
#include "watcher/step_log.h"

#include <cstdio>

#include "platform/files.h"

namespace watcher {

Language languageFromSetting(std::string_view langue) {
    return langue == "ANG" ? Language::English : Language::French;
}

std::string stepOneText(Language language) {
    return language == Language::English ? "Checking scanner" : "V\xE9rification du scanneur";
}

std::string stepTwoText(Language language) {
    return language == Language::English ? "Paper detect, start scanning"
                                         : "Papier d\xE9tect\xE9, d\xE9marrage num\xE9risation";
}

TextLines failureLines(std::string_view message) {
    return splitLines("Quorvel: " + std::string(message));
}

std::string stepLogPath(const std::string& folder, std::int32_t step,
                        const platform::LocalTime& time) {
    char clock[16];
    // The time is written as HHMMSS. For example, with folder "D:/scan/", step 2 and time
    // 14:03:09, the path is "D:/scan/tesk_2140309.log". No separator is added after the folder, so
    // the folder must end in one.
    std::snprintf(clock, sizeof clock, "%02d%02d%02d", time.hour, time.minute, time.second);
    return folder + "tesk_" + std::to_string(step) + clock + ".log";
}

void writeStepLog(const std::string& folder, std::int32_t step, const TextLines& lines) {
    // The clock is read at each write, so two writes of the same step within one second get the
    // same file name.
    platform::writeNewFile(stepLogPath(folder, step, platform::localTime()), joinLinesCrLf(lines));
}

}  // namespace watcher
