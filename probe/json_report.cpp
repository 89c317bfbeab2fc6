/*
 * Builds the probe's JSON report with JsonWriter: the manager path, the sources in their listed
 * order, the selection, the capability snapshot, the feeder state and, for a source the SANE
 * bridge presents, its sensor option. Each helper writes exactly one value at the writer's current
 * position, so inside an object a key call must come before it. Versions and each snapshot entry
 * use the inline layout so that they stay on one line within the indented document.
 * jsonFeederChange writes a whole inline object, one line per change of the watch.
 */
#include "probe/json_report.h"

#include "probe/json_writer.h"
#include "probe/number_text.h"

namespace probe {
namespace {

using Layout = JsonWriter::Layout;

void writeSource(JsonWriter& json, const SourceDescription& source) {
    json.beginObject();
    json.key("productName");
    json.string(source.productName);
    json.key("manufacturer");
    json.string(source.manufacturer);
    json.key("productFamily");
    json.string(source.productFamily);
    json.key("version");
    json.beginObject(Layout::Inline);
    json.key("major");
    json.number(source.majorVersion);
    json.key("minor");
    json.number(source.minorVersion);
    json.key("info");
    json.string(source.versionInfo);
    json.endObject();
    json.endObject();
}

// An index into "sources", or null.
void writeIndex(JsonWriter& json, std::int32_t index) {
    // Any negative index is written as null.
    if (index >= 0) {
        json.number(index);
    } else {
        json.null();
    }
}

// None breaks out to the return below, which also covers a value outside the enumeration.
const char* passName(twain::SelectionPass pass) {
    switch (pass) {
        case twain::SelectionPass::Exact:
            return "exact";
        case twain::SelectionPass::Prefix:
            return "prefix";
        case twain::SelectionPass::None:
            break;
    }
    return "none";
}

void writeSelection(JsonWriter& json, const SelectionExplanation& selection) {
    json.beginObject();
    json.key("name");
    json.string(selection.name);
    json.key("nameFrom");
    json.string(selection.origin == NameOrigin::CommandLine ? "commandLine" : "settingsFile");
    // The settings file and its problem appear only for a name from the settings file; the problem
    // is null when the file was read without one.
    if (selection.origin == NameOrigin::SettingsFile) {
        json.key("settingsFile");
        json.string(selection.settingsFile);
        json.key("settingsProblem");
        if (selection.settingsProblem.empty()) {
            json.null();
        } else {
            json.string(selection.settingsProblem);
        }
    }
    json.key("pass");
    json.string(passName(selection.match.pass));
    json.key("index");
    writeIndex(json, selection.match.index);
    json.key("prefixLength");
    // Cast because the writer takes every number as a double.
    json.number(static_cast<double>(selection.match.prefixLength));
    // null: the manager's default source.
    json.key("openedIndex");
    writeIndex(json, selection.openedIndex);
    json.endObject();
}

// Visitor for a snapshot entry's value: one call per alternative, so each alternative becomes
// exactly one JSON value; a list becomes an inline object of its current value, its items and its
// range bounds.
struct ValueWriter {
    JsonWriter& json;
    void operator()(std::monostate) const { json.null(); }
    void operator()(bool value) const { json.boolean(value); }
    void operator()(double value) const { json.number(value); }
    void operator()(const ListValue& list) const {
        json.beginObject(Layout::Inline);
        json.key("current");
        json.number(list.current);
        json.key("items");
        json.beginArray(Layout::Inline);
        for (const double item : list.items) {
            json.number(item);
        }
        json.endArray();
        json.key("rangeMin");
        json.number(list.rangeMin);
        json.key("rangeMax");
        json.number(list.rangeMax);
        json.key("rangeStep");
        json.number(list.rangeStep);
        json.endObject();
    }
};

void writeSnapshot(JsonWriter& json, const ProbeReport& report) {
    // An empty snapshot is written as null rather than as an empty object.
    if (report.snapshot.empty()) {
        json.null();
        return;
    }
    json.beginObject();
    for (const SnapshotEntry& entry : report.snapshot) {
        // Each entry's field name is the key, and its capability, value and failure mark sit on
        // one inline line.
        json.key(entry.field);
        json.beginObject(Layout::Inline);
        json.key("capability");
        json.string(entry.capability);
        json.key("value");
        std::visit(ValueWriter{json}, entry.value);
        json.key("readFailed");
        json.boolean(entry.readFailed);
        // The note key is left out entirely when there is no note, rather than written as null.
        if (!entry.note.empty()) {
            json.key("note");
            json.string(entry.note);
        }
        json.endObject();
    }
    json.endObject();
}

}  // namespace

// Same pattern as passName: Unavailable breaks out to the final return, which also catches any
// other value.
const char* feederStateName(FeederState state) {
    switch (state) {
        case FeederState::Loaded:
            return "loaded";
        case FeederState::Empty:
            return "empty";
        case FeederState::Unreadable:
            return "unreadable";
        case FeederState::Unavailable:
            break;
    }
    return "unavailable";
}

std::string jsonReport(const ProbeReport& report) {
    JsonWriter json;
    json.beginObject();
    json.key("probeVersion");
    json.string(QUORVEL_VERSION);
    json.key("manager");
    json.string(report.managerPath);
    json.key("sources");
    json.beginArray();
    for (const SourceDescription& source : report.sources) {
        writeSource(json, source);
    }
    json.endArray();
    json.key("selection");
    writeSelection(json, report.selection);
    json.key("snapshot");
    writeSnapshot(json, report);
    json.key("feeder");
    json.string(feederStateName(report.feeder));
    // With no sensor information the whole saneSensor key is left out; with a device but an empty
    // option, the option is written as null.
    if (report.saneSensor) {
        // Only for a source the SANE bridge presents: the option the feeder state comes from,
        // null when the device has no paper sensor.
        json.key("saneSensor");
        json.beginObject();
        json.key("device");
        json.string(report.saneSensor->device);
        json.key("option");
        if (report.saneSensor->option.empty()) {
            json.null();
        } else {
            json.string(report.saneSensor->option);
        }
        json.endObject();
    }
    json.endObject();
    // The writer adds no line break of its own, so the document's closing newline is added here.
    return json.text() + "\n";
}

std::string jsonFeederChange(const platform::LocalTime& time, FeederState state) {
    // The whole writer is inline, so the object comes out on one line, such as {"time":
    // "10:02:31", "feeder": "empty"}.
    JsonWriter json(Layout::Inline);
    json.beginObject();
    json.key("time");
    json.string(clockText(time));
    json.key("feeder");
    json.string(feederStateName(state));
    json.endObject();
    return json.text() + "\n";
}

}  // namespace probe
