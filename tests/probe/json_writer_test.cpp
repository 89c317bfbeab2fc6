// The probe's JSON: texts escaped so that any byte comes back one for one, and documents that a
// strict reader accepts in both layouts.

#include "probe/json_writer.h"

#include <gtest/gtest.h>

#include "json_reader.h"
#include "probe/number_text.h"

namespace probe {
namespace {

using testing_support::JsonReader;
using testing_support::JsonValue;

TEST(ProbeJson, TextsAreEscapedToPlainAscii) {
    struct Case {
        std::string bytes;
        std::string literal;
    } cases[] = {
        {"Model X100", R"("Model X100")"},
        {"Sc\xE9n", R"("Sc\u00e9n")"},
        {"\x80\xFF", R"("\u0080\u00ff")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\t\r\n", R"("\t\r\n")"},
        {std::string("\x01\x1F\x7F", 3), R"("\u0001\u001f\u007f")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"", R"("")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonString(c.bytes), c.literal);
        const auto parsed = JsonReader::parse(c.literal);
        ASSERT_TRUE(parsed) << c.literal;
        EXPECT_EQ(parsed->text, c.bytes) << c.literal;
    }
}

TEST(ProbeJson, EveryByteReadsBackAsItself) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    const std::string literal = jsonString(all);
    // The check refuses any byte from 0x7F up whichever way char is signed, so the literal must be
    // printable ASCII only.
    for (const char c : literal) {
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
    }
    const auto parsed = JsonReader::parse(literal);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->text, all);
}

// One document that touches each writer call: empty containers, an inline list inside whatever
// layout the writer has, and a nested object. Every begin has its end, and every member starts
// with key.
void writeSample(JsonWriter& json) {
    json.beginObject();
    json.key("empty object");
    json.beginObject();
    json.endObject();
    json.key("empty list");
    json.beginArray();
    json.endArray();
    json.key("list");
    json.beginArray(JsonWriter::Layout::Inline);
    json.number(1);
    json.number(-2.5);
    json.endArray();
    json.key("nested");
    json.beginObject();
    json.key("yes");
    json.boolean(true);
    json.key("nothing");
    json.null();
    json.endObject();
    json.endObject();
}

// The same calls give two texts: one indented by two spaces a level, and one all on a single line.
// The inline list stays on one line even in the indented text. Empty containers are {} and [] in
// both.
TEST(ProbeJson, BothLayoutsWriteTheSameDocument) {
    JsonWriter indented;
    writeSample(indented);
    EXPECT_EQ(indented.text(),
              "{\n"
              "  \"empty object\": {},\n"
              "  \"empty list\": [],\n"
              "  \"list\": [1, -2.5],\n"
              "  \"nested\": {\n"
              "    \"yes\": true,\n"
              "    \"nothing\": null\n"
              "  }\n"
              "}");
    JsonWriter inlined(JsonWriter::Layout::Inline);
    writeSample(inlined);
    EXPECT_EQ(inlined.text(), R"({"empty object": {}, "empty list": [], "list": [1, -2.5], )"
                              R"("nested": {"yes": true, "nothing": null}})");
    for (const std::string& text : {indented.text(), inlined.text()}) {
        const auto parsed = JsonReader::parse(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ((*parsed)["list"][1].number, -2.5);
        EXPECT_TRUE((*parsed)["nested"]["yes"].boolean);
        EXPECT_EQ((*parsed)["nested"]["nothing"].kind, JsonValue::Kind::Null);
    }
}

// numberText rounds to four decimals and drops trailing zeros. 2 + 13107/65536 is 2.19999695...,
// which rounds to 2.2000 and prints as 2.2. 32767.99998 rounds up to 32768. -0.00001 and 1/65536
// (about 0.0000153) both round to zero and print as 0 with no sign.
TEST(ProbeJson, NumbersKeepAtMostFourDecimalsWhateverTheLocale) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {300.0, "300"},         {2.0 + 13107.0 / 65536.0, "2.2"},
        {-0.5, "-0.5"},         {0.0, "0"},
        {-0.00001, "0"},        {1.0 / 65536.0, "0"},
        {0.25, "0.25"},         {-1000.0, "-1000"},
        {32767.99998, "32768"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.value), c.text) << c.value;
    }
}

}  // namespace
}  // namespace probe
