/*
 * Gives tests a disposable simulated scanner. The constructor makes a uniquely named temporary
 * folder, writes the configuration there, and points the manager, configuration and trace
 * variables at the library and the two files, saving each former value first. The destructor
 * restores those values and deletes the folder. The trace functions re-read the whole file on
 * every call, and setPaper parses the configuration last written to find its paper files.
 */
#include "tools/simscanner/sim_harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "tools/simscanner/config_loader.h"
#include "tools/simscanner/sim_config.h"
#include "tools/simscanner/twain_names.h"
#include "twain/twain_constants.h"

#ifndef QUORVEL_SIMDSM_PATH
#error "QUORVEL_SIMDSM_PATH names the simulated manager library"
#endif

namespace simscanner {
namespace {

namespace fs = std::filesystem;

constexpr const char* kManagerVariable = "QUORVEL_TWAIN_DSM";

// Lines come back without their line feed. A missing or unreadable file fails the first getline,
// which is how a missing trace reads as no calls.
std::vector<std::string> traceLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// create_directory returns false for an existing folder, so a clash draws again, up to 100 times;
// other filesystem errors throw from it. substr(2) drops the "0x" of hexNumber, giving names like
// "quorvel-sim-1A2B3C4D".
std::string makeTemporaryFolder() {
    std::random_device random;
    std::uniform_int_distribution<std::uint32_t> digits;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder =
            fs::temp_directory_path() / ("quorvel-sim-" + hexNumber(digits(random), 8).substr(2));
        if (fs::create_directory(folder)) {
            return folder.string();
        }
    }
    throw std::runtime_error("cannot make a temporary folder for the simulated scanner");
}

// The state is checked after writing, so a failed open and a failed write both throw.
void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Bracketed, space-separated hex without prefix: {6, 0, 1} gives "[06 00 01]", and no bytes give
// "[]".
std::string hexList(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += (text.empty() ? "" : " ") + hexNumber(byte, 2).substr(2);
    }
    return "[" + text + "]";
}

}  // namespace

std::vector<TraceEntry> readTrace(const std::string& path) {
    std::vector<TraceEntry> entries;
    for (const auto& line : traceLines(path)) {
        if (auto entry = parseCallLine(line)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

std::vector<std::string> readTraceErrors(const std::string& path) {
    std::vector<std::string> errors;
    for (const auto& line : traceLines(path)) {
        if (auto error = parseErrorLine(line)) {
            errors.push_back(std::move(*error));
        }
    }
    return errors;
}

std::string describe(const TraceEntry& entry) {
    std::string text =
        dataGroupName(entry.dg) + "/" + dataArgumentName(entry.dat) + "/" + messageName(entry.msg);
    text += entry.destination.empty() ? " to the manager" : " to \"" + entry.destination + "\"";
    if (entry.dat == twain::DAT_IDENTITY) {
        text += " name \"" + entry.productName + "\"";
    }
    if (entry.dat == twain::DAT_CAPABILITY) {
        text += " cap " + capabilityName(entry.cap) + " " + containerName(entry.conType);
    }
    if (entry.dat == twain::DAT_CAPABILITY || entry.dat == twain::DAT_IMAGELAYOUT) {
        text += " " + hexList(entry.bytes);
    }
    text += " -> ";
    // The marker is tested first, since returnCodeName would print 0xFFFF as plain hex.
    text += entry.returnCode == kReturnCodeThrown ? "thrown" : returnCodeName(entry.returnCode);
    return text;
}

std::ostream& operator<<(std::ostream& out, const TraceEntry& entry) {
    return out << describe(entry);
}

std::string sourceSection(std::string_view productName, std::string_view body) {
    std::string section = "[source]\nProductName = " + std::string(productName) + "\n";
    section += body;
    if (!section.ends_with('\n')) {
        section += '\n';  // so that a section appended next starts on a line of its own
    }
    return section;
}

// The configuration is written before any variable changes, so a failed write throws with the
// environment untouched.
SimulatedScanner::SimulatedScanner(const std::string& configText) : folder_(makeTemporaryFolder()) {
    writeConfig(configText);
    pointVariable(kManagerVariable, libraryPath());
    pointVariable(kConfigVariable, configFile());
    pointVariable(kTraceVariable, traceFile());
}

// A variable that was unset before construction is unset again rather than set empty. remove_all
// with an error_code reports failure instead of throwing.
SimulatedScanner::~SimulatedScanner() {
    for (const auto& variable : saved_) {
        if (variable.value) {
            ::setenv(variable.name, variable.value->c_str(), 1);
        } else {
            ::unsetenv(variable.name);
        }
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string SimulatedScanner::libraryPath() {
    return QUORVEL_SIMDSM_PATH;
}

// configText_ changes only after a successful write, so setPaper parses what is on disk.
void SimulatedScanner::writeConfig(const std::string& configText) {
    writeTextFile(configFile(), configText);
    configText_ = configText;
}

std::string SimulatedScanner::folder() const {
    return folder_;
}

std::string SimulatedScanner::configFile() const {
    return (fs::path(folder_) / "sim.conf").string();
}

std::string SimulatedScanner::traceFile() const {
    return (fs::path(folder_) / "trace.txt").string();
}

std::vector<TraceEntry> SimulatedScanner::trace() const {
    return readTrace(traceFile());
}

std::vector<std::string> SimulatedScanner::traceErrors() const {
    return readTraceErrors(traceFile());
}

void SimulatedScanner::clearTrace() {
    std::error_code ignored;
    fs::remove(traceFile(), ignored);
}

std::string SimulatedScanner::paperFile() const {
    return (fs::path(folder_) / "paper").string();
}

// Parsing with folder_ as the base puts relative paper paths in the temporary folder. Sources
// without a paper file are skipped, and the throw comes only after all named files were handled.
void SimulatedScanner::setPaper(bool loaded) {
    bool named = false;
    for (const auto& source : parseConfig(configText_, folder_).sources) {
        if (source.paperFile.empty()) {
            continue;
        }
        named = true;
        if (loaded) {
            writeTextFile(source.paperFile, "");
        } else {
            std::error_code ignored;
            fs::remove(source.paperFile, ignored);
        }
    }
    if (!named) {
        throw std::logic_error("the configuration names no paper file (paper = ...)");
    }
}

// The name pointer is kept, not its text, so it must stay valid until destruction. The former
// value is copied at once, before setenv can change it.
void SimulatedScanner::pointVariable(const char* name, const std::string& value) {
    const char* former = std::getenv(name);
    saved_.push_back({name, former != nullptr ? std::optional<std::string>(former) : std::nullopt});
    ::setenv(name, value.c_str(), 1);
}

}  // namespace simscanner
