#pragma once
// What tests, benchmarks and the demo need to stand on the simulated scanner: the trace read
// back as records, and a harness that sets a simulated scanner up in a temporary folder and
// points the process at it (QUORVEL_TWAIN_DSM, QUORVEL_SIM_CONFIG, QUORVEL_SIM_TRACE).

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/simscanner/trace_line.h"

namespace simscanner {

// The calls in the trace file, in order; no file reads as no calls.
std::vector<TraceEntry> readTrace(const std::string& path);
// The messages of the trace's "error" lines: configuration lines the manager could not use.
std::vector<std::string> readTraceErrors(const std::string& path);

// One readable line, for test failure messages:
// DG_CONTROL/DAT_CAPABILITY/MSG_GET to "Model X100" cap CAP_FEEDERLOADED TWON_ONEVALUE
// [06 00 01 00 00 00] -> TWRC_SUCCESS
std::string describe(const TraceEntry& entry);
// The description, so that test frameworks print entries readably.
std::ostream& operator<<(std::ostream& out, const TraceEntry& entry);

// "[source]", "ProductName = <productName>" and the lines of `body`, as configuration text
// ending with a line feed.
std::string sourceSection(std::string_view productName, std::string_view body = "");

// A test harness: makes a temporary folder, writes the configuration there, points the
// environment variables at it, and at destruction removes the folder and gives the variables
// their former values back. One at a time per process: the environment is the process's.
class SimulatedScanner {
  public:
    explicit SimulatedScanner(const std::string& configText);
    ~SimulatedScanner();
    SimulatedScanner(const SimulatedScanner&) = delete;
    SimulatedScanner& operator=(const SimulatedScanner&) = delete;

    // Absolute path of libquorvel-simdsm.so.
    static std::string libraryPath();

    // Replaces the configuration; the manager loads it at its next MSG_OPENDSM.
    void writeConfig(const std::string& configText);
    std::string folder() const;
    std::string configFile() const;
    std::string traceFile() const;

    std::vector<TraceEntry> trace() const;
    std::vector<std::string> traceErrors() const;
    void clearTrace();

    // The conventional paper file, "paper" in the folder, which a configuration names with
    // "paper = paper" (relative paper paths are taken from the configuration's folder).
    std::string paperFile() const;
    // Creates or removes every paper file the current configuration names; throws
    // std::logic_error when it names none.
    void setPaper(bool loaded);

  private:
    struct SavedVariable {
        const char* name;
        std::optional<std::string> value;
    };

    void pointVariable(const char* name, const std::string& value);

    std::string folder_;
    std::string configText_;
    std::vector<SavedVariable> saved_;
};

}  // namespace simscanner
