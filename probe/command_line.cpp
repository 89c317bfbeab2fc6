/*
 * Turns the probe's arguments into ProbeOptions: an argument beginning with a dash is an option,
 * matched whole or by its "=" prefix, and any other argument is the one source name. The first
 * "--" ends the options, so every later argument is taken as the name even when it begins with a
 * dash. The first argument that fails stops the parse, which then returns its one-line reason and
 * no options. helpText gives the usage text, with the exit statuses.
 */
#include "probe/command_line.h"

#include <string_view>

namespace probe {
namespace {

constexpr std::string_view kIntervalOption = "--interval=";
constexpr std::string_view kFolderOption = "--folder=";
// The accepted range in milliseconds, 100 ms to one hour, which is the 0.1 to 3600 seconds the
// error text and the help give.
constexpr long long kShortestIntervalMs = 100;
constexpr long long kLongestIntervalMs = 3600 * 1000;

// Seconds as digits with at most three decimals, in milliseconds; none for anything else.
std::optional<long long> parseSeconds(std::string_view text) {
    long long milliseconds = 0;
    int decimals = -1;  // -1 before the decimal point
    for (const char c : text) {
        if (c == '.' && decimals < 0) {
            decimals = 0;
        } else if (c >= '0' && c <= '9' && decimals < 3 && milliseconds <= kLongestIntervalMs) {
            milliseconds = milliseconds * 10 + (c - '0');
            // Digits before the point leave decimals at -1; each digit after it counts one
            // decimal.
            decimals += decimals >= 0 ? 1 : 0;
        } else {
            return std::nullopt;
        }
    }
    // Checked after the loop because an empty text and a lone point both pass the loop without
    // reading a digit; ".5" and "5." are accepted.
    if (text.empty() || text == ".") {
        return std::nullopt;
    }
    // Scales by the decimals still missing: "2.5" reads 25 with one decimal and is multiplied by
    // 10 twice, giving 2500; "2" reads 2 with none and is multiplied by 1000, giving 2000.
    for (int scale = decimals < 0 ? 0 : decimals; scale < 3; ++scale) {
        milliseconds *= 10;
    }
    return milliseconds;
}

// One option into `options`; false with `error` set when it is not one of the probe's.
bool applyOption(std::string_view argument, ProbeOptions& options, std::string& error) {
    if (argument == "--help" || argument == "-h") {
        options.help = true;
    } else if (argument == "--version") {
        options.version = true;
    } else if (argument == "--json") {
        options.json = true;
    } else if (argument == "--names") {
        options.names = true;
    } else if (argument == "--watch") {
        options.watch = true;
    } else if (argument == "--verbose" || argument == "-v") {
        options.verbose = true;
    } else if (argument.substr(0, kFolderOption.size()) == kFolderOption) {
        options.folder = std::string(argument.substr(kFolderOption.size()));
        // "--folder=" with nothing after it is refused rather than leaving the probe's own folder
        // in effect.
        if (options.folder.empty()) {
            error = "--folder takes a folder, such as --folder=/srv/tesk";
            return false;
        }
    } else if (argument.substr(0, kIntervalOption.size()) == kIntervalOption) {
        const auto milliseconds = parseSeconds(argument.substr(kIntervalOption.size()));
        // The range is checked after parsing: "0.05" parses to 50 and is refused, "3600.001"
        // parses to 3600001 and is refused.
        if (!milliseconds || *milliseconds < kShortestIntervalMs ||
            *milliseconds > kLongestIntervalMs) {
            error = "--interval takes seconds from 0.1 to 3600, such as 2 or 0.5";
            return false;
        }
        options.interval = std::chrono::milliseconds(*milliseconds);
    } else {
        error = "unknown option " + std::string(argument);
        return false;
    }
    return true;
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    ProbeOptions options;
    std::string error;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // Only the first "--" ends the options; a later "--" is taken as a name like any other
        // argument.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            if (!applyOption(argument, options, error)) {
                return {std::nullopt, error};
            }
        } else if (options.name) {
            return {std::nullopt, "one source name only; quote a name that holds blanks"};
        } else {
            options.name = argument;
        }
    }
    return {options, {}};
}

std::string helpText() {
    return R"(Usage: quorvel-probe [--folder=FOLDER] [--json] [--verbose]
                     [--watch [--interval=SECONDS]] [--] [NAME]
       quorvel-probe --names

Shows how the Quorvel watcher sees the scanner, for whoever sets it up:
  - the TWAIN sources the data source manager lists, in its order, with product
    name, manufacturer, family and version;
  - which source the watcher selects for NAME, and by which pass (exact or
    prefix), or that none matches and which source is opened instead. Without
    NAME, the ScanSource of the tesk.ini in the program folder is explained;
  - the capabilities the watcher reads from that source (FeederLoaded,
    FeederEnabled, PaperDetectable, DeviceOnline, duplex, units, resolutions,
    pixel types and the rest);
  - for a source the SANE bridge presents (family SANE), the SANE option its
    feeder state comes from, or that its device has no paper sensor. That
    takes a second, short opening of the source;
  - last, a verdict in plain words: the scanner the watcher will watch, or what
    stands in the way and what to do.
The source is opened once, to read: nothing is written back to it, except that
the unit is set to inches, as the watcher does at every refresh.

Options:
  --folder=FOLDER     the program folder (the one holding tesk.ini and
                      Tesk.exe); default: the folder of this program
  --json              the report as JSON; bytes from 0x80 of names (Windows-1252)
                      are written as \u00XX
  --verbose           mark every capability whose read failed, which the
                      watcher then replaces by a fallback value (without it,
                      only FeederLoaded, the one the watcher needs, is marked)
  --watch             after the report, check the feeder every few seconds and
                      print a line whenever its state changes (with --json, one
                      JSON object a line); Ctrl-C stops
  --interval=SECONDS  the time between two checks of --watch (default 2)
  --names             only the product names of the listed sources, one a line,
                      byte for byte, in the manager's order; no source is opened
                      (a name holding a control byte is left out)
  --help              this text
  --version           print the version
  --                  what follows is NAME, even when it begins with -

Exit status: 0 done; 2 the command line is not understood; 3 the TWAIN data
source manager cannot be loaded or opened; 4 the source cannot be opened; 5 the
name matches no listed source (the watcher would watch another one); 6 without
NAME, the program folder holds neither tesk.ini nor Tesk.exe.
)";
}

}  // namespace probe
