#pragma once
// What the probe found out, before it is written as text or as JSON.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "twain/source_selection.h"

namespace probe {

// One entry of the manager's source list.
struct SourceDescription {
    std::string productName;
    std::string manufacturer;
    std::string productFamily;
    int majorVersion = 0;
    int minorVersion = 0;
    std::string versionInfo;
};

enum class NameOrigin { CommandLine, SettingsFile };

// Which source the watcher selects for a name, by which pass, and what it then opens.
struct SelectionExplanation {
    std::string name;
    NameOrigin origin = NameOrigin::CommandLine;
    std::string settingsFile;     // where the name came from, for NameOrigin::SettingsFile
    std::string settingsProblem;  // why that file could not be read; empty when it was
    twain::SourceMatch match;
    // The entry the refresh opens by its product name; -1 for the manager's default source.
    std::int32_t openedIndex = -1;
};

// A value list as the capability record holds it.
struct ListValue {
    std::vector<double> items;
    double rangeMin = 0.0;
    double rangeMax = 0.0;
    double rangeStep = 0.0;
    double current = 0.0;
};

// No value (a unit that could not be read), a boolean, a number or a value list.
using SnapshotValue = std::variant<std::monostate, bool, double, ListValue>;

struct SnapshotEntry {
    std::string field;       // the name of the capability record's field
    std::string capability;  // the capability it is read from
    SnapshotValue value;
    bool readFailed = false;  // the read failed and the value is the fallback
    std::string note;
};

// What the watcher's feeder check would find.
enum class FeederState {
    Loaded,
    Empty,
    Unreadable,   // CAP_FEEDERLOADED cannot be read: the fallback says no paper, always
    Unavailable,  // the source cannot be opened
};

// Where a SANE-backed source's feeder state comes from.
struct SaneSensor {
    std::string device;  // the SANE device name
    std::string option;  // empty when the device has no paper sensor
};

struct ProbeReport {
    std::string managerPath;
    std::vector<SourceDescription> sources;
    SelectionExplanation selection;
    std::vector<SnapshotEntry> snapshot;  // empty when the source could not be opened
    FeederState feeder = FeederState::Unavailable;
    std::optional<SaneSensor> saneSensor;  // for a source the SANE bridge presents
};

}  // namespace probe
