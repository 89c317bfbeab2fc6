#pragma once
// Step logs: one small file per step a tick reaches, named after the step and the time of day.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/local_time.h"
#include "watcher/text_lines.h"

namespace watcher {

enum class Language { English, French };

// "ANG", byte for byte, selects English; every other value French.
Language languageFromSetting(std::string_view langue);

std::string stepOneText(Language language);
std::string stepTwoText(Language language);

// "Quorvel: " and the message, split into lines like the settings file.
TextLines failureLines(std::string_view message);

// folder + "tesk_" + step + HHMMSS + ".log"
std::string stepLogPath(const std::string& folder, std::int32_t step,
                        const platform::LocalTime& time);

// Creates the file anew with every line followed by CR LF; raises the platform's failures.
void writeStepLog(const std::string& folder, std::int32_t step, const TextLines& lines);

}  // namespace watcher
