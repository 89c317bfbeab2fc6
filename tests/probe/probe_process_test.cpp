// The real quorvel-probe, copied into a temporary folder beside its own tesk.ini and run as a
// process on the simulated scanner: the listing, the selection explanation, the snapshot with its
// failed reads, JSON, the failures that end it, and the feeder watch.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "child_process.h"
#include "json_reader.h"
#include "scoped_variable.h"
#include "temp_folder.h"
#include "tools/simscanner/sim_harness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::eventually;
using testing_support::JsonReader;
using testing_support::JsonValue;
using testing_support::TempFolder;

// The three sources of the README's selection examples.
const std::string kThreeSources =
    "[source]\nProductName = Model X100 TWAIN\nManufacturer = Lorvane\nProductFamily = Office\n"
    "Version = 2.4 Firmware 1.07\ncap CAP_FEEDERLOADED = onevalue bool 0\n"
    "[source]\nProductName = Model X100\nManufacturer = Lorvane\nProductFamily = Office\n"
    "cap CAP_FEEDERLOADED = onevalue bool 0\n"
    "[source]\nProductName = Scan Pro 7\nManufacturer = Scanix\nProductFamily = Pro\n"
    "Version = 7.1\ncap CAP_FEEDERLOADED = onevalue bool 0\n";

// Splits at each newline, which getline drops. A trailing newline adds no empty line, and a last
// line without one is still kept.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Compares whole lines, so a line that only contains wanted does not count.
bool hasLine(const std::string& text, const std::string& wanted) {
    for (const std::string& line : linesOf(text)) {
        if (line == wanted) {
            return true;
        }
    }
    return false;
}

// The first line that starts with `prefix`, or "".
std::string lineStartingWith(const std::string& text, const std::string& prefix) {
    // rfind from position 0 can only find the prefix at the start, so this is a starts-with test.
    for (const std::string& line : linesOf(text)) {
        if (line.rfind(prefix, 0) == 0) {
            return line;
        }
    }
    return "";
}

using testing_support::ScopedVariable;

// Each test gets its own TempFolder. SetUp copies the built probe into it, so the probe's own
// folder is the temporary folder, where tests write tesk.ini and Tesk.exe. The probe runs in the
// cwd subfolder, which also receives its stdout and stderr files.
class ProbeProcess : public ::testing::Test {
  protected:
    struct Finished {
        int status = -1;  // the exit status, -1 when the probe did not end by itself
        std::string out;
        std::string err;
    };

    void SetUp() override {
        std::filesystem::copy_file(QUORVEL_PROBE_EXECUTABLE, folder_.path() / "quorvel-probe");
        std::filesystem::create_directory(folder_.path() / "cwd");
    }

    // The previous simulated scanner is destroyed before the next is built, so two never exist at
    // once. opensAndSets reads whichever one was built last.
    void useScanner(const std::string& config) {
        scanner_.reset();
        scanner_ = std::make_unique<simscanner::SimulatedScanner>(config);
    }

    // Runs the probe with its standard output in a file, through a shell that only redirects.
    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments) {
        // The old output file is removed first, so standardOutput reads only this run. The script
        // execs $0, the copied probe, with the arguments as $@, so the process waited on is the
        // probe itself with its output redirected.
        std::filesystem::remove(stdoutPath());
        std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" >'" + stdoutPath() + "'",
                                       (folder_.path() / "quorvel-probe").string()};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        // The child runs in the cwd subfolder, and its standard error goes to the stderr file
        // there.
        return std::make_unique<ChildProcess>("/bin/sh", shell, (folder_.path() / "cwd").string(),
                                              (folder_.path() / "cwd" / "stderr").string());
    }

    // Waits up to 20 s. status stays -1 when the probe has not exited by then or ended without a
    // normal exit. out and err are read either way, so a hung run still shows what it printed.
    Finished run(const std::vector<std::string>& arguments) {
        auto probe = start(arguments);
        Finished finished;
        if (probe->waitForExit(20s) && WIFEXITED(probe->status())) {
            finished.status = WEXITSTATUS(probe->status());
        }
        finished.out = standardOutput();
        finished.err = probe->standardError();
        return finished;
    }

    std::string stdoutPath() const { return (folder_.path() / "cwd" / "stdout").string(); }
    std::string standardOutput() const { return folder_.read("cwd/stdout"); }

    // How often the probe opened a source, and every capability it set.
    std::vector<std::string> opensAndSets() const {
        // Keeps two kinds of entries from the simulated scanner's trace, labelled as the strings
        // show, and drops the rest. An empty result means the probe opened nothing and set
        // nothing.
        std::vector<std::string> calls;
        for (const auto& call : scanner_->trace()) {
            if (call.msg == 0x0401) {
                calls.push_back("MSG_OPENDS " + call.productName);
            } else if (call.dat == 0x0001 && call.msg == 0x0006) {
                calls.push_back("MSG_SET " + std::to_string(call.cap));
            }
        }
        return calls;
    }

    TempFolder folder_;
    std::unique_ptr<simscanner::SimulatedScanner> scanner_;
};

// The table is the four lines after its header: a column header, then one row per source in
// kThreeSources order. The second source gives no Version in its config yet shows 1.0. The second
// line of output names the manager's library path.
TEST_F(ProbeProcess, ListsTheSourcesInTheManagersOrder) {
    useScanner(kThreeSources);
    const Finished probe = run({"Model X100"});
    ASSERT_EQ(probe.status, 0) << probe.err;
    EXPECT_EQ(probe.err, "");
    const std::vector<std::string> lines = linesOf(probe.out);
    const auto header = std::find(lines.begin(), lines.end(), "Sources, in the manager's order:");
    ASSERT_NE(header, lines.end()) << probe.out;
    const std::vector<std::string> table(header + 1, header + 5);
    EXPECT_EQ(table, (std::vector<std::string>{
                         "  #  Product name      Manufacturer  Family  Version",
                         "  1  Model X100 TWAIN  Lorvane       Office  2.4 Firmware 1.07",
                         "  2  Model X100        Lorvane       Office  1.0",
                         "  3  Scan Pro 7        Scanix        Pro     7.1",
                     }));
    EXPECT_EQ(lines.at(1),
              "TWAIN data source manager: " + simscanner::SimulatedScanner::libraryPath());
}

// "model x100" takes source 2 by the exact pass, though source 1 also starts with it. "Model X"
// agrees with the first 7 bytes of sources 1 and 2 and takes source 1. "Scan Pro 7 " is longer
// than the product name yet agrees in all 10 of its bytes. A leading blank matches nothing, and
// source 1 is opened instead.
TEST_F(ProbeProcess, ExplainsTheSelectionOfTheReadmesExamples) {
    useScanner(kThreeSources);
    struct Case {
        std::string name;
        bool fromSettings;
        std::string match;
        std::string opened;
        std::string openedName;
    } cases[] = {
        {"model x100", false,
         "source 2 \"Model X100\", by the exact pass: equal, letter case aside",
         "source 2 \"Model X100\"", "Model X100"},
        {"Model X", true,
         "source 1 \"Model X100 TWAIN\", by the prefix pass: 7 bytes agree, letter case aside",
         "source 1 \"Model X100 TWAIN\"", "Model X100 TWAIN"},
        {" Scan Pro 7", false,
         "none: no product name equals the name, and none agrees with it as a prefix",
         "source 1 \"Model X100 TWAIN\": no name matches, so the watcher watches this one "
         "instead",
         "Model X100 TWAIN"},
        {"Scan Pro 7 ", true,
         "source 3 \"Scan Pro 7\", by the prefix pass: 10 bytes agree, letter case aside",
         "source 3 \"Scan Pro 7\"", "Scan Pro 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE('"' + c.name + '"');
        // The trace gathers calls across runs, so it is emptied for each case before opensAndSets
        // checks it.
        scanner_->clearTrace();
        std::vector<std::string> arguments;
        if (c.fromSettings) {
            // The file has a [Quorvel] section and CRLF line ends. The trailing blank of "Scan Pro
            // 7 " survives, because the Name line must quote it.
            folder_.write("tesk.ini", "[Quorvel]\r\nScanSource=" + c.name + "\r\nlangue=ANG\r\n");
        } else {
            // Removes any file an earlier case wrote, so these cases run without a tesk.ini.
            std::filesystem::remove(folder_.path() / "tesk.ini");
            arguments.push_back(c.name);
        }
        const Finished probe = run(arguments);
        // A name that matches nothing has its own status, after the whole report.
        const bool matched = c.match.rfind("none", 0) != 0;
        ASSERT_EQ(probe.status, matched ? 0 : 5) << probe.err;
        // withSeparator() is joined directly to tesk.ini, forming the path of the file in the
        // probe's own folder.
        const std::string origin =
            c.fromSettings ? ", the ScanSource of " + folder_.withSeparator() + "tesk.ini"
                           : ", given on the command line";
        EXPECT_EQ(lineStartingWith(probe.out, "  Name "), "  Name     \"" + c.name + '"' + origin);
        EXPECT_EQ(lineStartingWith(probe.out, "  Match "), "  Match    " + c.match);
        EXPECT_EQ(lineStartingWith(probe.out, "  Opened "), "  Opened   " + c.opened);
        // The snapshot header repeats the Opened text up to its first colon. For the leading-blank
        // case it keeps source 1 "Model X100 TWAIN" and drops the watcher remark. Without a colon,
        // find gives npos and substr keeps the whole text.
        EXPECT_EQ(lineStartingWith(probe.out, "Snapshot of "),
                  "Snapshot of " + c.opened.substr(0, c.opened.find(':')) +
                      ", read-only (nothing written back):");
        // Opened once, read-only: the unit is the one thing the refresh may set, and these
        // sources have none.
        EXPECT_EQ(opensAndSets(), std::vector<std::string>{"MSG_OPENDS " + c.openedName});
    }
}

// Tesk.exe is written but tesk.ini is not. The probe reports the missing file with the system's
// message, uses the empty name and still ends with 0.
TEST_F(ProbeProcess, AMissingSettingsFileIsExplainedAndTheEmptyNameUsed) {
    useScanner(kThreeSources);
    // A program folder all the same: the scanning program is there.
    folder_.write("Tesk.exe", "");
    const Finished probe = run({});
    ASSERT_EQ(probe.status, 0) << probe.err;
    const std::string settings = folder_.withSeparator() + "tesk.ini";
    EXPECT_TRUE(hasLine(probe.out, "  Name     \"\", the ScanSource of " + settings));
    EXPECT_TRUE(hasLine(probe.out, "  Problem  cannot open the file \"" + settings +
                                       "\". No such file or directory"))
        << probe.out;
    // The continuation line is indented 11 blanks, the width of "  Problem  ", so it lines up
    // under the text above.
    EXPECT_TRUE(hasLine(probe.out,
                        "           Without this file the watcher stops at its first "
                        "tick."));
}

// FeederLoaded is given as an enumeration, and the get of CAP_DEVICEONLINE returns rc 1. With
// --verbose both reads are marked as failed with their fallback. Units shows 1 with a note that
// the refresh sets it to 0, and XResolution shows a fix32 value with its items.
TEST_F(ProbeProcess, TheSnapshotMarksTheReadsThatFailed) {
    useScanner(
        "[source]\nProductName = Model X100\n"
        "cap CAP_FEEDERLOADED = enumeration bool current=1 default=0 : 0 1\n"
        "cap CAP_DEVICEONLINE = onevalue bool 1\nget CAP_DEVICEONLINE = rc 1\n"
        "cap CAP_PAPERDETECTABLE = onevalue bool 1\n"
        "cap ICAP_UNITS = enumeration uint16 current=1 default=0 : 0 1 2\n"
        "cap ICAP_XRESOLUTION = enumeration fix32 current=1 default=1 : 100 200.5 300\n");
    const Finished probe = run({"--verbose", "Model X100"});
    ASSERT_EQ(probe.status, 0) << probe.err;
    for (const char* line : {
             "  FeederLoaded           false       [read failed: fallback]",
             "  DeviceOnline           false       [read failed: fallback]",
             "  PaperDetectable        true",
             "  Units                  1           set to inches (0) by the refresh",
             "  XResolution            200.5 (items 100 200.5 300)",
             "Feeder: CAP_FEEDERLOADED cannot be read, so the watcher never sees paper in this "
             "source.",
         }) {
        EXPECT_TRUE(hasLine(probe.out, line)) << line << "\n" << probe.out;
    }
    // Without --verbose only the read the watcher needs is marked, and the others are counted.
    const Finished plain = run({"Model X100"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(hasLine(plain.out, "  FeederLoaded           false       [read failed: fallback]"));
    EXPECT_TRUE(hasLine(plain.out, "  DeviceOnline           false")) << plain.out;
    // Without --verbose the DeviceOnline line carries no bracketed mark.
    EXPECT_EQ(plain.out.find("DeviceOnline           false       ["), std::string::npos);
    // Only the end of the count note is matched, so the number it gives is not pinned.
    EXPECT_NE(
        plain.out.find(" other reads failed and show fallback values; --verbose marks them)\n"),
        std::string::npos)
        << plain.out;
}

TEST_F(ProbeProcess, TheJsonReportParsesAndCarriesTheBytesOfTheNames) {
    useScanner(kThreeSources +
               "[source]\nProductName = Sc\xE9n\ncap CAP_FEEDERLOADED = onevalue bool 1\n"
               "get CAP_DEVICEONLINE = rc 1\n");
    const Finished probe = run({"--json", "sc\xE9n"});
    ASSERT_EQ(probe.status, 0) << probe.err;
    for (const char c : probe.out) {
        ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
    }
    const auto report = JsonReader::parse(probe.out);
    ASSERT_TRUE(report) << probe.out;
    EXPECT_EQ((*report)["manager"].text, simscanner::SimulatedScanner::libraryPath());
    const JsonValue& sources = (*report)["sources"];
    ASSERT_EQ(sources.elements.size(), 4u);
    EXPECT_EQ(sources[0]["productName"].text, "Model X100 TWAIN");
    EXPECT_EQ(sources[0]["version"]["major"].number, 2);
    EXPECT_EQ(sources[0]["version"]["info"].text, "Firmware 1.07");
    EXPECT_EQ(sources[2]["manufacturer"].text, "Scanix");
    EXPECT_EQ(sources[3]["productName"].text, "Sc\xE9n");

    const JsonValue& selection = (*report)["selection"];
    EXPECT_EQ(selection["name"].text, "sc\xE9n");
    EXPECT_EQ(selection["nameFrom"].text, "commandLine");
    EXPECT_EQ(selection["pass"].text, "exact");
    EXPECT_EQ(selection["index"].number, 3);
    EXPECT_EQ(selection["openedIndex"].number, 3);

    const JsonValue& snapshot = (*report)["snapshot"];
    EXPECT_EQ(snapshot["FeederLoaded"]["value"].kind, JsonValue::Kind::Boolean);
    EXPECT_TRUE(snapshot["FeederLoaded"]["value"].boolean);
    EXPECT_FALSE(snapshot["FeederLoaded"]["readFailed"].boolean);
    EXPECT_EQ(snapshot["DeviceOnline"]["capability"].text, "CAP_DEVICEONLINE");
    EXPECT_TRUE(snapshot["DeviceOnline"]["readFailed"].boolean);
    // kThreeSources gives no ICAP_UNITS, and the Units value is null.
    EXPECT_EQ(snapshot["Units"]["value"].kind, JsonValue::Kind::Null);
    EXPECT_EQ(snapshot["XResolution"]["value"]["items"].kind, JsonValue::Kind::Array);
    EXPECT_EQ((*report)["feeder"].text, "loaded");
}

// What an installer offers to write into tesk.ini: the names alone, bytes kept, nothing opened.
TEST_F(ProbeProcess, NamesListsTheProductNamesOnlyAndOpensNoSource) {
    // Here the 0xE9 byte is written as it is, one name per line, unlike the escaped JSON.
    useScanner(kThreeSources + "[source]\nProductName = Sc\xE9n\n");
    const Finished probe = run({"--names"});
    ASSERT_EQ(probe.status, 0) << probe.err;
    EXPECT_EQ(probe.out, "Model X100 TWAIN\nModel X100\nScan Pro 7\nSc\xE9n\n");
    EXPECT_EQ(probe.err, "");
    EXPECT_EQ(opensAndSets(), std::vector<std::string>{});

    // With no source the list is empty and the status is still 0. A missing manager library below
    // gives status 3 and nothing on standard output.
    useScanner("[manager]\n");
    const Finished none = run({"--names"});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "");

    // Points QUORVEL_TWAIN_DSM at a file that is never written, for the rest of this test.
    ScopedVariable manager("QUORVEL_TWAIN_DSM", folder_.withSeparator() + "none.so");
    const Finished missing = run({"--names"});
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.out, "");
}

// Three ways the manager fails: no file at the path, a file that is no library, and the simulated
// manager set to refuse MSG_OPENDSM. Each ends with status 3, one stderr line after the program
// name, and nothing on standard output, even with --json.
TEST_F(ProbeProcess, AManagerThatCannotBeUsedEndsWithStatusThreeAndOneLine) {
    folder_.write("not-a-library.so", "text\n");
    struct Case {
        std::string managerPath;  // empty: the simulated manager
        std::string managerConfig;
        std::string error;
    } cases[] = {
        {folder_.withSeparator() + "none.so", "",
         "no TWAIN data source manager at %s: install the TWAIN data source manager "
         "(libtwaindsm.so), or name its file in QUORVEL_TWAIN_DSM"},
        {folder_.withSeparator() + "not-a-library.so", "",
         "the TWAIN data source manager %s cannot be loaded: not a library, or without DSM_Entry"},
        {"", "[manager]\nMSG_OPENDSM = rc 1\n", "the TWAIN data source manager %s refused to open"},
    };
    for (const auto& c : cases) {
        useScanner(c.managerConfig + kThreeSources);
        const std::string path =
            c.managerPath.empty() ? simscanner::SimulatedScanner::libraryPath() : c.managerPath;
        ScopedVariable manager("QUORVEL_TWAIN_DSM", path);
        const Finished probe = run({"--json", "Model X100"});
        std::string error = c.error;
        // The %s in each message is replaced by the path the case used.
        error.replace(error.find("%s"), 2, path);
        EXPECT_EQ(probe.status, 3) << path;
        EXPECT_EQ(probe.err, "quorvel-probe: " + error + "\n");
        EXPECT_EQ(probe.out, "");
    }
}

// When the chosen source refuses to open, the report is still printed, stderr gets one line, and
// the status is 4. In JSON the snapshot is null and the feeder is unavailable.
TEST_F(ProbeProcess, ASourceThatCannotBeOpenedEndsWithStatusFourAfterTheReport) {
    useScanner("[source]\nProductName = Model X100\nMSG_OPENDS = rc 1\n");
    const Finished text = run({"Model X100"});
    EXPECT_EQ(text.status, 4);
    EXPECT_EQ(text.err, "quorvel-probe: source 1 \"Model X100\" cannot be opened\n");
    EXPECT_TRUE(
        hasLine(text.out, "  Opened   source 1 \"Model X100\", tried: it cannot be opened"));
    EXPECT_TRUE(hasLine(text.out, "Snapshot: none, the source cannot be opened.")) << text.out;

    const Finished json = run({"--json", "Model X100"});
    EXPECT_EQ(json.status, 4);
    const auto report = JsonReader::parse(json.out);
    ASSERT_TRUE(report) << json.out;
    EXPECT_EQ((*report)["snapshot"].kind, JsonValue::Kind::Null);
    EXPECT_EQ((*report)["feeder"].text, "unavailable");
}

TEST_F(ProbeProcess, AnEmptySourceListOpensTheManagersDefaultSource) {
    // The simulated manager has no default source to give when it lists none.
    useScanner("[manager]\n");
    // With no source listed the probe tries the manager's default source, which fails here, so the
    // run ends with 4.
    const Finished probe = run({"Model X100"});
    EXPECT_EQ(probe.status, 4);
    EXPECT_TRUE(hasLine(probe.out, "  none: the manager lists no source")) << probe.out;
    EXPECT_TRUE(
        hasLine(probe.out, "  Opened   the manager's default source, tried: it cannot be opened"));
    EXPECT_EQ(probe.err, "quorvel-probe: the manager's default source cannot be opened\n");
}

// Help and version end with 0 and print only to standard output. A mistake ends with 2 and adds
// "(see --help)" to the parser's message. The trace is not cleared between the three runs, so its
// being empty covers all of them.
TEST_F(ProbeProcess, HelpVersionAndCommandLineMistakesMakeNoTwainCall) {
    useScanner(kThreeSources);
    const Finished help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: quorvel-probe [--folder=FOLDER] [--json]", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    const Finished version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quorvel-probe " QUORVEL_VERSION "\n");
    EXPECT_EQ(version.err, "");

    const Finished mistake = run({"--bogus"});
    EXPECT_EQ(mistake.status, 2);
    EXPECT_EQ(mistake.err, "quorvel-probe: unknown option --bogus (see --help)\n");
    EXPECT_EQ(mistake.out, "");
    EXPECT_TRUE(scanner_->trace().empty());
}

// Each case starts the probe without waiting for it and waits until the end of its report appears.
// It then puts paper in and takes it out again. Exactly one loaded line, then one empty line, must
// appear. The loaded count still being 1 at the end shows that later ticks do not reprint the
// state. The probe must still be running afterwards.
TEST_F(ProbeProcess, WatchPrintsALineWhenThePaperComesAndGoes) {
    useScanner(
        "[source]\nProductName = Model X100\npaper = paper\n"
        "cap CAP_FEEDERLOADED = onevalue bool 0\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string ready;  // the end of the report
        std::regex loaded;
        std::regex empty;
    } cases[] = {
        {{"--watch", "--interval=0.1", "Model X100"},
         "Watching the feeder every 0.1 s; Ctrl-C stops.\n",
         std::regex(R"(\d\d:\d\d:\d\d  paper loaded)"),
         std::regex(R"(\d\d:\d\d:\d\d  no paper)")},
        {{"--json", "--watch", "--interval=0.1", "Model X100"},
         "\"feeder\": \"empty\"\n}\n",
         std::regex(R"(\{"time": "\d\d:\d\d:\d\d", "feeder": "loaded"\})"),
         std::regex(R"(\{"time": "\d\d:\d\d:\d\d", "feeder": "empty"\})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        // Each case, the second one included, begins with an empty feeder, as the JSON ready text
        // expects.
        scanner_->setPaper(false);
        // Rereads the output file on each call, so eventually sees lines the running probe has
        // just written.
        const auto linesMatching = [&](const std::regex& pattern) {
            int n = 0;
            for (const std::string& line : linesOf(standardOutput())) {
                n += std::regex_match(line, pattern) ? 1 : 0;
            }
            return n;
        };
        auto probe = start(c.arguments);
        ASSERT_TRUE(
            eventually([&] { return standardOutput().find(c.ready) != std::string::npos; }, 10s))
            << standardOutput();
        scanner_->setPaper(true);
        EXPECT_TRUE(eventually([&] { return linesMatching(c.loaded) == 1; }, 10s))
            << standardOutput();
        scanner_->setPaper(false);
        EXPECT_TRUE(eventually([&] { return linesMatching(c.empty) == 1; }, 10s))
            << standardOutput();
        EXPECT_EQ(linesMatching(c.loaded), 1);
        EXPECT_TRUE(probe->running());
    }
}

}  // namespace

namespace {

// The last line tells a non-specialist what the watcher will do, or what stands in its way.
TEST_F(ProbeProcess, TheLastLineGivesTheVerdictInPlainWords) {
    // A matched name ends with 0 even when the feeder cannot be read, and a name that matches
    // nothing ends with 5. A source that cannot be opened, or no source listed, ends with 4. In
    // each case the verdict is the last line of standard output.
    const std::string feeder = "cap CAP_FEEDERLOADED = onevalue bool 0\n";
    const struct {
        std::string config;
        std::string name;
        int status;
        std::string verdict;
    } cases[] = {
        {kThreeSources, "Model X100", 0,
         "Verdict: Quorvel will watch \"Model X100\" and can see its feeder."},
        {kThreeSources, "Scanner 9", 5,
         "Verdict: the name \"Scanner 9\" matches no listed scanner, so Quorvel would watch "
         "\"Model X100 TWAIN\" instead: write one of the names above as ScanSource in tesk.ini."},
        {"[source]\nProductName = Model X100\nMSG_OPENDS = rc 1\n" + feeder, "Model X100", 4,
         "Verdict: \"Model X100\" cannot be opened: switch the scanner on, connect it, and close "
         "any program that uses it."},
        {"[source]\nProductName = Model X100\n", "Model X100", 0,
         "Verdict: Quorvel would watch \"Model X100\", but this scanner does not report whether "
         "paper is loaded, so it would never start Tesk.exe: this scanner cannot be watched."},
        {"[manager]\n", "Model X100", 4,
         "Verdict: no scanner is listed: install the scanner's TWAIN driver, connect the scanner "
         "and switch it on."},
    };
    for (const auto& c : cases) {
        useScanner(c.config);
        const Finished probe = run({c.name});
        EXPECT_EQ(probe.status, c.status) << c.name << "\n" << probe.err;
        const std::vector<std::string> lines = linesOf(probe.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.verdict) << probe.out;
    }
}

// Installed apart from the program folder: it explains the tesk.ini of the folder it is given,
// and says so when its own folder is none.
TEST_F(ProbeProcess, ItExplainsTheFolderItIsGivenAndRefusesOneThatIsNone) {
    useScanner(kThreeSources);
    // With no arguments the probe uses its own folder, which holds neither tesk.ini nor Tesk.exe.
    // It ends with 6, prints nothing to standard output and opens nothing.
    const Finished alone = run({});
    EXPECT_EQ(alone.status, 6);
    EXPECT_EQ(alone.out, "");
    EXPECT_EQ(alone.err, "quorvel-probe: " + folder_.withSeparator() +
                             " holds neither tesk.ini nor Tesk.exe, so it is no program folder: "
                             "give the folder of Tesk.exe with --folder=FOLDER, or a source "
                             "name\n");
    EXPECT_EQ(opensAndSets(), std::vector<std::string>{});

    std::filesystem::create_directory(folder_.path() / "tesk");
    // This tesk.ini has no [Quorvel] section line, yet its ScanSource is read.
    folder_.write("tesk/tesk.ini", "ScanSource=Scan Pro\r\n");
    // --folder names another folder, whose tesk.ini supplies the name.
    const Finished given = run({"--folder=" + (folder_.path() / "tesk").string()});
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(
        lineStartingWith(given.out, "  Name "),
        "  Name     \"Scan Pro\", the ScanSource of " + folder_.withSeparator() + "tesk/tesk.ini");
}

}  // namespace
