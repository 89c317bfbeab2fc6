// The probe's command line: a name, the options, and the one-line reasons for refusing one.

#include "probe/command_line.h"

#include <gtest/gtest.h>

namespace probe {
namespace {

using Arguments = std::vector<std::string>;

// Each case lists the arguments and what the parse must yield: the name, three flags and the
// interval in milliseconds. Without --interval the interval is 2000. An empty argument is a name,
// unlike no argument at all. After "--", "--json" is a name, and a lone "-" is a name too.
// --interval accepts "2." as 2000 and ".25" as 250.
TEST(ProbeCommandLine, AcceptedLines) {
    struct Case {
        Arguments arguments;
        std::optional<std::string> name;
        bool json, watch, help;
        long intervalMs;
    } cases[] = {
        {{}, std::nullopt, false, false, false, 2000},
        {{"Model X100"}, "Model X100", false, false, false, 2000},
        {{""}, "", false, false, false, 2000},
        {{"--json", "--watch", "x"}, "x", true, true, false, 2000},
        {{"x", "--watch", "--interval=0.5"}, "x", false, true, false, 500},
        {{"--interval=3600"}, std::nullopt, false, false, false, 3600000},
        {{"--interval=0.1"}, std::nullopt, false, false, false, 100},
        {{"--interval=2."}, std::nullopt, false, false, false, 2000},
        {{"--interval=.25"}, std::nullopt, false, false, false, 250},
        {{"--", "--json"}, "--json", false, false, false, 2000},
        {{"-"}, "-", false, false, false, 2000},
        {{"x", "--help"}, "x", false, false, true, 2000},
        {{"-h"}, std::nullopt, false, false, true, 2000},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = parseCommandLine(c.arguments);
        // The printed arguments head every failure message, so a failing case names itself.
        const std::string line = ::testing::PrintToString(c.arguments);
        // ASSERT rather than EXPECT, because the checks below dereference options, which is empty
        // when the line is refused; the message then shows the refusal.
        ASSERT_TRUE(parsed.options) << line << ": " << parsed.error;
        EXPECT_EQ(parsed.options->name, c.name) << line;
        EXPECT_EQ(parsed.options->json, c.json) << line;
        EXPECT_EQ(parsed.options->watch, c.watch) << line;
        EXPECT_EQ(parsed.options->help, c.help) << line;
        // count() is compared with milliseconds, so "--interval=0.5" must give 500 and
        // "--interval=3600" must give 3600000.
        EXPECT_EQ(parsed.options->interval.count(), c.intervalMs) << line;
        EXPECT_FALSE(parsed.options->version) << line;
    }
    // No case in the table sets --version, so it is checked here on its own.
    const ParsedCommandLine version = parseCommandLine({"--version"});
    ASSERT_TRUE(version.options);
    EXPECT_TRUE(version.options->version);
}

// --names sets its own flag and leaves the name unset, while an empty argument list leaves the
// flag false.
TEST(ProbeCommandLine, NamesAskForTheListOnly) {
    EXPECT_FALSE(parseCommandLine({}).options->names);
    const ParsedCommandLine parsed = parseCommandLine({"--names"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->names);
    EXPECT_EQ(parsed.options->name, std::nullopt);
}

// A refused line leaves options empty and gives exactly this error. An unknown option is refused
// even after --help, and two names are refused. The interval message covers values out of range
// (0, 0.09, 3600.001, twenty digits, -1), and 0.1234, which lies inside the range yet is refused.
// It also covers a comma, an empty value and a lone dot.
TEST(ProbeCommandLine, RefusedLinesSayWhyInOneLine) {
    struct Case {
        Arguments arguments;
        std::string error;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-j"}, "unknown option -j"},
        {{"--help", "--bogus"}, "unknown option --bogus"},
        {{"Model", "X100"}, "one source name only; quote a name that holds blanks"},
        {{"--interval=0"}, "--interval takes seconds from 0.1 to 3600, such as 2 or 0.5"},
        {{"--interval=0.09"}, "--interval takes seconds from 0.1 to 3600, such as 2 or 0.5"},
        {{"--interval=3600.001"}, "--interval takes seconds from 0.1 to 3600, such as 2 or 0.5"},
        {{"--interval=99999999999999999999"},
         "--interval takes seconds from 0.1 to 3600, such as 2 or 0.5"},
        {{"--interval=0.1234"}, "--interval takes seconds from 0.1 to 3600, such as 2 or 0.5"},
        {{"--interval=1,5"}, "--interval takes seconds from 0.1 to 3600, such as 2 or 0.5"},
        {{"--interval=-1"}, "--interval takes seconds from 0.1 to 3600, such as 2 or 0.5"},
        {{"--interval="}, "--interval takes seconds from 0.1 to 3600, such as 2 or 0.5"},
        {{"--interval=."}, "--interval takes seconds from 0.1 to 3600, such as 2 or 0.5"},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = parseCommandLine(c.arguments);
        EXPECT_FALSE(parsed.options) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.error, c.error) << ::testing::PrintToString(c.arguments);
        // Besides the exact text, no error may hold a newline, so each refusal fits on one line.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace probe
