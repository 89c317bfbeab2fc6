/*
 * Turns configuration text into a SimConfig line by line. ConfigParser tracks the current section
 * and sends each KEY = VALUE line to the manager or to the most recent source. Every
 * ConfigLineError becomes an entry in errors, and parsing goes on with the next line. Values are
 * parsed by the config_values helpers before anything is stored. parse moves its result out, so
 * each ConfigParser serves one text.
 */
#include "tools/simscanner/sim_config.h"

#include "tools/simscanner/config_values.h"
#include "tools/simscanner/twain_names.h"
#include "twain/twain_constants.h"

namespace simscanner {
namespace {

using namespace twain;

// None holds before the first header and after an unknown one, which makes every following
// assignment an error until a known header appears.
enum class Section : std::uint8_t { None, Manager, Source };

constexpr std::size_t kLongestText = kStr32Size - 1;  // a TW_STR32 keeps its terminating zero

struct NamedMessage {
    std::string_view name;
    std::uint16_t number;
};
// Only these six messages may carry manager faults; any other [manager] key except walk is
// rejected.
constexpr NamedMessage kManagerMessages[] = {
    {"MSG_OPENDSM", MSG_OPENDSM}, {"MSG_CLOSEDSM", MSG_CLOSEDSM}, {"MSG_GETFIRST", MSG_GETFIRST},
    {"MSG_GETNEXT", MSG_GETNEXT}, {"MSG_OPENDS", MSG_OPENDS},     {"MSG_CLOSEDS", MSG_CLOSEDS},
};

class ConfigParser {
  public:
    explicit ConfigParser(std::string configFolder) : configFolder_(std::move(configFolder)) {}

    SimConfig parse(std::string_view text) {
        std::size_t lineNumber = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            // A last line without a newline ends at the end of the text; a trailing newline adds
            // no empty line, since start then equals the size.
            const auto end = std::min(text.find('\n', start), text.size());
            // Line numbers count from 1 and include blank and comment lines, so an error points at
            // the line as the person sees it in the file.
            parseLine(++lineNumber, text.substr(start, end - start));
            start = end + 1;
        }
        return std::move(config_);
    }

  private:
    void parseLine(std::size_t lineNumber, std::string_view line) {
        // Everything from the first '#' on is a comment, so a value can never contain '#'.
        const std::string_view content = trimmed(line.substr(0, line.find('#')));
        if (content.empty()) {
            return;
        }
        try {
            if (content.front() == '[') {
                startSection(content);
            } else {
                assign(content);
            }
        } catch (const ConfigLineError& error) {
            config_.errors.push_back("line " + std::to_string(lineNumber) + ": " + error.what() +
                                     ": " + std::string(trimmed(line)));
        }
    }

    void startSection(std::string_view header) {
        // Reset first so that, after an unknown header, the assignments below fail instead of
        // landing in the previous section.
        section_ = Section::None;
        if (header == "[manager]") {
            section_ = Section::Manager;
        } else if (header == "[source]") {
            section_ = Section::Source;
            // Each [source] header starts a new source, appended in file order; its keys go to
            // back() until the next header.
            config_.sources.emplace_back();
        } else {
            throw ConfigLineError("unknown section (the lines under it are skipped)");
        }
    }

    void assign(std::string_view content) {
        // Only the first '=' separates key from value, so a value may contain further '=' signs,
        // as in "current=I".
        const auto equals = content.find('=');
        if (equals == std::string_view::npos) {
            throw ConfigLineError("expected KEY = VALUE");
        }
        // The key is split into words: one word names a plain key, and two words name a verb and a
        // capability.
        const auto key = splitWords(content.substr(0, equals));
        const std::string_view value = trimmed(content.substr(equals + 1));
        if (key.empty()) {
            throw ConfigLineError("missing key");
        }
        switch (section_) {
            case Section::Manager:
                return assignManager(key, value);
            case Section::Source:
                return assignSource(key, value, config_.sources.back());
            case Section::None:
                throw ConfigLineError("outside a [manager] or [source] section");
        }
    }

    void assignManager(const std::vector<std::string_view>& key, std::string_view value) {
        if (key.size() == 1 && key[0] == "walk") {
            config_.manager.walkEnd = parseWalkEnd(value);
            return;
        }
        if (key.size() == 1) {
            for (const auto& message : kManagerMessages) {
                if (message.name == key[0]) {
                    const CallFault fault = parseFaultActions(value, false, configFolder_);
                    // merge lets several lines for the same message combine into one fault instead
                    // of the last line winning.
                    config_.manager.messageFaults[message.number].merge(fault);
                    return;
                }
            }
        }
        throw ConfigLineError("unknown [manager] key");
    }

    void assignSource(const std::vector<std::string_view>& key, std::string_view value,
                      SourceDescription& source) {
        // Two-word keys such as "get ICAP_XRESOLUTION" are capability keys; a key of three or more
        // words is never valid.
        if (key.size() == 2) {
            return assignCapabilityKey(key[0], key[1], value, source);
        }
        if (key.size() != 1) {
            throw ConfigLineError("unknown [source] key");
        }
        const std::string_view name = key[0];
        if (name == "ProductName") {
            source.productName = identityText(value);
        } else if (name == "Manufacturer") {
            source.manufacturer = identityText(value);
        } else if (name == "ProductFamily") {
            source.productFamily = identityText(value);
        } else if (name == "Version") {
            parseVersion(value, source);
        } else if (name == "paper") {
            source.paperFile = paperPath(value);
        } else if (name == "imagelayout") {
            parseImageLayout(value, source.imageLayout);
        } else if (name == "MSG_OPENDS") {
            source.openFault.merge(parseFaultActions(value, false, configFolder_));
        } else if (name == "MSG_CLOSEDS") {
            source.closeFault.merge(parseFaultActions(value, false, configFolder_));
        } else {
            throw ConfigLineError("unknown [source] key");
        }
    }

    // "cap NAME = ...", "get NAME = ...", "set NAME = ..."; NAME may be "*" or DAT_IMAGELAYOUT
    // for the faults.
    void assignCapabilityKey(std::string_view verb, std::string_view name, std::string_view value,
                             SourceDescription& source) {
        // Everything is parsed before anything is stored, so a malformed line leaves no trace.
        if (verb == "cap") {
            const std::uint16_t cap = capability(name);
            const CapabilityValue parsed = parseContainerSpec(value);
            // A second cap line for the same capability replaces the container, whereas get and
            // set lines below merge.
            source.capabilities[cap] = parsed;
            return;
        }
        if (verb != "get" && verb != "set") {
            throw ConfigLineError("unknown [source] key");
        }
        // capabilityRead is true only for get lines on a capability or "*", so nocontainer,
        // numitems and currentindex are rejected on set lines and on DAT_IMAGELAYOUT.
        const bool get = verb == "get";
        if (name == "DAT_IMAGELAYOUT") {
            const CallFault fault = parseFaultActions(value, false, configFolder_);
            (get ? source.imageLayoutGetFault : source.imageLayoutSetFault).merge(fault);
        } else if (name == "*") {
            const CallFault fault = parseFaultActions(value, get, configFolder_);
            (get ? source.everyGetFault : source.everySetFault).merge(fault);
        } else {
            const std::uint16_t cap = capability(name);
            const CallFault fault = parseFaultActions(value, get, configFolder_);
            (get ? source.getFaults : source.setFaults)[cap].merge(fault);
        }
    }

    static std::uint16_t capability(std::string_view name) {
        const auto number = capabilityNumber(name);
        if (!number) {
            throw ConfigLineError("unknown capability " + std::string(name));
        }
        return *number;
    }

    static std::string identityText(std::string_view value) {
        // The text must leave room for the terminating zero of the fixed-size identity field.
        if (value.size() > kLongestText) {
            throw ConfigLineError("longer than 33 bytes");
        }
        return std::string(value);
    }

    // The words must match exactly; other case or extra words are rejected.
    static WalkEnd parseWalkEnd(std::string_view value) {
        if (value == "endless-success") {
            return WalkEnd::EndlessSuccess;
        }
        if (value == "endless-failure") {
            return WalkEnd::EndlessFailure;
        }
        if (value == "endoflist") {
            return WalkEnd::EndOfList;
        }
        throw ConfigLineError("walk is endoflist, endless-success or endless-failure");
    }

    // "MAJOR.MINOR [INFO]"
    static void parseVersion(std::string_view value, SourceDescription& source) {
        // Without a blank the whole value is the number and INFO is empty; "2.5 beta" gives major
        // 2, minor 5 and INFO "beta".
        const auto blank = std::min(value.find_first_of(" \t"), value.size());
        const std::string_view number = value.substr(0, blank);
        const auto dot = number.find('.');
        const auto major = parseUnsigned(number.substr(0, dot), 0xFFFF);
        // A version without a dot, such as "3", fails below because minor stays empty.
        const auto minor = dot == std::string_view::npos
                               ? std::optional<std::uint64_t>()
                               : parseUnsigned(number.substr(dot + 1), 0xFFFF);
        if (!major || !minor) {
            throw ConfigLineError("expected MAJOR.MINOR [INFO]");
        }
        // INFO is checked before either number is stored, so a too-long INFO leaves the source's
        // version untouched.
        source.versionInfo = identityText(trimmed(value.substr(blank)));
        source.versionMajor = static_cast<std::uint16_t>(*major);
        source.versionMinor = static_cast<std::uint16_t>(*minor);
    }

    static void parseImageLayout(std::string_view value, TW_IMAGELAYOUT& layout) {
        const auto frame = parseFrame(value);
        TW_FIX32* const fields[] = {&layout.Frame.Left, &layout.Frame.Top, &layout.Frame.Right,
                                    &layout.Frame.Bottom};
        for (std::size_t index = 0; index < 4; ++index) {
            // Each raw value is split in halves: the low 16 bits go to Whole and the high 16 bits
            // to Frac, so 0x80000002 gives Whole 2 and Frac 0x8000.
            fields[index]->Whole = static_cast<std::int16_t>(frame[index] & 0xFFFFu);
            fields[index]->Frac = static_cast<std::uint16_t>(frame[index] >> 16);
        }
    }

    std::string paperPath(std::string_view value) const {
        // Relative paper names are joined to the configuration's folder; absolute names, and any
        // name when the folder is empty, stay as written.
        return pathInFolder(value, configFolder_);
    }

    std::string configFolder_;
    Section section_ = Section::None;
    // Accumulates across all lines of one text and is moved out by parse.
    SimConfig config_;
};

}  // namespace

SimConfig parseConfig(std::string_view text, const std::string& configFolder) {
    return ConfigParser(configFolder).parse(text);
}

SimConfig defaultConfig() {
    // The single line gives the one source a CAP_FEEDERLOADED of false; the empty folder would
    // leave paper paths as written, though this text names none.
    return parseConfig(
        "[source]\n"
        "cap CAP_FEEDERLOADED = onevalue bool 0\n",
        "");
}

}  // namespace simscanner
