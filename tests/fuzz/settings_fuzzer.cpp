// The settings file as bytes: split into lines and looked up by a fuzzed name, together with the
// failure text, which is split by the same rules.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "watcher/settings.h"
#include "watcher/step_log.h"
#include "watcher/text_lines.h"

namespace {

bool hasLineBreakOrNul(const std::string& line) {
    return line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

// The lines hold the text's bytes up to its first NUL, less the line breaks, in order.
void checkLines(std::string_view text, const watcher::TextLines& lines) {
    const std::string_view beforeNul = text.substr(0, text.find('\0'));
    std::size_t lengths = 0;
    for (const auto& line : lines) {
        FUZZ_CHECK(!hasLineBreakOrNul(line));
        lengths += line.size();
    }
    FUZZ_CHECK(lengths <= beforeNul.size());
    FUZZ_CHECK(watcher::splitLines(watcher::joinLinesCrLf(lines)) == lines);
}

// A value found is the text after the first "=" of a line whose name matches.
void checkLookup(const watcher::Settings& settings, const std::string& name) {
    const std::string value = settings.value(name);
    if (value.empty()) {
        return;
    }
    bool found = false;
    for (const auto& line : settings.lines()) {
        const auto equals = line.find('=');
        found = found || (equals != std::string::npos && line.substr(equals + 1) == value);
    }
    FUZZ_CHECK(found);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input(data, size);
    const std::string name = input.takeText(40);
    const auto rest = input.rest();
    const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());

    watcher::Settings settings;
    settings.setText(text);
    checkLines(text, settings.lines());
    checkLookup(settings, name);
    checkLookup(settings, "ScanSource");
    (void)watcher::languageFromSetting(settings.value("langue"));

    const watcher::TextLines failure = watcher::failureLines(text);
    FUZZ_CHECK(!failure.empty() && failure.front().rfind("Quorvel: ", 0) == 0);
    return 0;
}
