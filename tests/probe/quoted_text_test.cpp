// Texts in the plain-text report: control bytes spelled out, quotes showing the blanks, and
// Windows paths left as they are.

#include "probe/quoted_text.h"

#include <gtest/gtest.h>

namespace probe {
namespace {

TEST(ProbeText, ControlBytesAreSpelledOutAndOtherBytesKept) {
    struct Case {
        std::string bytes;
        std::string visible;
        std::string quoted;
    } cases[] = {
        {"Model X100", "Model X100", "\"Model X100\""},
        {" Scan Pro 7 ", " Scan Pro 7 ", "\" Scan Pro 7 \""},
        {"Sc\xE9n", "Sc\xE9n", "\"Sc\xE9n\""},
        {"a\tb\x7F", "a\\x09b\\x7F", "\"a\\x09b\\x7F\""},
        {std::string("\0\x1F", 2), "\\x00\\x1F", "\"\\x00\\x1F\""},
        {"C:\\Windows\\TWAIN_32.DLL", "C:\\Windows\\TWAIN_32.DLL",
         "\"C:\\\\Windows\\\\TWAIN_32.DLL\""},
        {"say \"hi\"", "say \"hi\"", "\"say \\\"hi\\\"\""},
        {"", "", "\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visibleText(c.bytes), c.visible) << c.visible;
        EXPECT_EQ(quotedText(c.bytes), c.quoted) << c.visible;
    }
}

}  // namespace
}  // namespace probe
