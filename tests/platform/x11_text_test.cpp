// Texts between the platform's Windows-1252 bytes and X11's encodings, the title comparison of
// the window search, and the application's name on the taskbar.

#include <gtest/gtest.h>

#include <string>

#include "platform/posix/x11/application_name.h"
#include "platform/posix/x11/text_encoding.h"
#include "platform/posix/x11/title_match.h"

namespace {

using namespace platform::posix::x11;

// Bytes 0x80 to 0x9F map to Windows-1252's own characters where it defines one, and to U+0080 to
// U+009F otherwise. Bytes from 0xA0 up keep their Latin-1 code points, so 0xFF becomes U+00FF.
TEST(TextEncoding, Windows1252BecomesUtf8) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"D\xE9marrage de Quorvel", "D\xC3\xA9marrage de Quorvel"},
        {"\x80 \x9C \x9F", "\xE2\x82\xAC \xC5\x93 \xC5\xB8"},  // euro, oe, Y diaeresis
        {"\x81\x8D", "\xC2\x81\xC2\x8D"},  // undefined in Windows-1252: kept as C1 controls
        {"\xFF", "\xC3\xBF"},
    };
    for (const auto& [windows1252, utf8] : cases) {
        // Each case goes through the 32-bit form: fromWindows1252, then toUtf8.
        EXPECT_EQ(toUtf8(fromWindows1252(windows1252)), utf8) << windows1252;
    }
}

TEST(TextEncoding, Utf8RoundTripsAndMalformedBytesBecomeReplacementCharacters) {
    // Covers one-, two-, three- and four-byte sequences, the last being U+1F4C4.
    const std::string wellFormed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\x84";
    EXPECT_EQ(fromUtf8(wellFormed), (std::u32string{U'a', 0xE9, 0x20AC, 0x1F4C4}));
    EXPECT_EQ(toUtf8(fromUtf8(wellFormed)), wellFormed);

    // Each byte of an invalid sequence becomes its own U+FFFD: two for the overlong sequence,
    // three for the surrogate and four past U+10FFFF. A lead byte followed by a non-continuation
    // yields one U+FFFD, and the next byte is decoded on its own.
    const std::vector<std::pair<std::string, std::u32string>> malformed = {
        {"\xC3", {0xFFFD}},  // cut short
        {"\xC3"
         "A",
         {0xFFFD, U'A'}},                                        // missing continuation
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},                          // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // surrogate
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
        {"\x80x", {0xFFFD, U'x'}},
    };
    for (const auto& [bytes, decoded] : malformed) {
        EXPECT_EQ(fromUtf8(bytes), decoded);
    }
}

TEST(TextEncoding, Latin1KeepsWhatItCanHold) {
    EXPECT_EQ(fromLatin1("D\xE9j\xE0"), (std::u32string{U'D', 0xE9, U'j', 0xE0}));
    // The euro sign U+20AC has no Latin-1 byte and becomes '?', while é stays 0xE9.
    EXPECT_EQ(toLatin1(fromWindows1252("\x80 \xE9")), "? \xE9");
}

TEST(TitleMatch, WholeTitleLetterCaseAside) {
    struct Case {
        std::u32string title;
        bool matches;
    };
    const std::vector<Case> cases = {
        {U"Tesk", true}, {U"tesk", true},   {U"TESK", true},   {U"tEsK", true}, {U"Tesk2", false},
        {U"Tes", false}, {U"Tesk ", false}, {U" Tesk", false}, {U"", false},
    };
    for (const auto& [title, matches] : cases) {
        EXPECT_EQ(sameTitle(title, U"Tesk"), matches);
    }
}

// É matches é, and Œ (U+0152) matches œ (U+0153). But e does not match é: case is folded, accents
// are not.
TEST(TitleMatch, LettersBeyondAsciiCompareByTheirCase) {
    EXPECT_TRUE(
        sameTitle(fromWindows1252("D\xE9marrage \x9C"), fromUtf8("D\xC3\x89MARRAGE \xC5\x92")));
    EXPECT_FALSE(sameTitle(U"e", U"\u00E9"));
}

// Only the part after the last '/' counts, so the period in "/a.b/" is ignored. The name is cut at
// its first period, keeps its first letter as given and lowers the rest. A leading period gives
// "".
TEST(ApplicationName, FileNameUpToItsFirstPeriodWithLaterLettersInLowerCase) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/opt/quorvel/quorvel", "quorvel"},
        {"C:/Lorvane/Quorvel.exe", "Quorvel"},
        {"/usr/bin/QUORVEL.EXE", "Quorvel"},
        {"/a.b/watch.er.bin", "watch"},
        {"/bin/.hidden", ""},
        {"noslash", "noslash"},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(applicationNameOf(path), name) << path;
    }
}

}  // namespace
