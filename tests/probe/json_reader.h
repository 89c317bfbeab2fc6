/*
 * Reads JSON text into a tree of JsonValue for tests to inspect. JsonReader::parse builds a reader
 * over the text, reads one value by recursive descent, then refuses anything but blanks after it.
 * The reader holds only a view of the text and a cursor, at_. Each private method starts at the
 * cursor, moves it past what it accepts and returns false at the first mismatch. A mismatch makes
 * parse return nullopt with no position or reason.
 */
#pragma once
// A strict JSON reader for tests: a document parses only when it follows the JSON grammar to the
// letter (no trailing commas, no raw control characters in strings, nothing after the value).
// \u00XX escapes read back as the single byte XX, the way the probe writes Windows-1252 texts.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

// One struct stands for every kind. Only the fields of its kind are filled, and the rest keep
// their defaults, so a null has only kind set. members is a list kept in document order, not a
// map, so duplicate keys are kept and both lookups find the first.
struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<JsonValue> elements;
    std::vector<std::pair<std::string, JsonValue>> members;

    bool has(std::string_view key) const {
        for (const auto& member : members) {
            if (member.first == key) {
                return true;
            }
        }
        return false;
    }
    // A missing key throws std::out_of_range naming the key, and an index past the end throws from
    // vector::at, so a wrong path fails the test loudly.
    const JsonValue& operator[](std::string_view key) const {
        for (const auto& member : members) {
            if (member.first == key) {
                return member.second;
            }
        }
        throw std::out_of_range("no member " + std::string(key));
    }
    const JsonValue& operator[](std::size_t index) const { return elements.at(index); }
};

class JsonReader {
  public:
    static std::optional<JsonValue> parse(std::string_view text) {
        JsonReader reader(text);
        JsonValue value;
        if (!reader.value(value)) {
            return std::nullopt;
        }
        // Blanks after the value are allowed and anything else is refused: "1 2" reads the 1 and
        // then fails the size check.
        reader.skipBlanks();
        if (reader.at_ != text.size()) {
            return std::nullopt;
        }
        return value;
    }

  private:
    explicit JsonReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    // At the end peek gives '\0', which matches no character the callers look for. Running out of
    // text therefore fails the current rule without a separate bounds check.
    char peek() const { return atEnd() ? '\0' : text_[at_]; }
    void skipBlanks() {
        while (!atEnd() && (peek() == ' ' || peek() == '\n' || peek() == '\r' || peek() == '\t')) {
            ++at_;
        }
    }
    bool consume(char c) {
        skipBlanks();
        if (peek() != c) {
            return false;
        }
        ++at_;
        return true;
    }
    bool literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) {
            return false;
        }
        at_ += word.size();
        return true;
    }

    // Dispatches on the first character after the blanks. A digit, '-' or any unexpected character
    // goes to number, which refuses what is no number. The null and false cases leave kind or
    // boolean at their defaults, which works because every caller passes a freshly made value.
    bool value(JsonValue& out) {
        skipBlanks();
        switch (peek()) {
            case '{':
                return object(out);
            case '[':
                return array(out);
            case '"':
                out.kind = JsonValue::Kind::String;
                return string(out.text);
            case 't':
                out.kind = JsonValue::Kind::Boolean;
                out.boolean = true;
                return literal("true");
            case 'f':
                out.kind = JsonValue::Kind::Boolean;
                return literal("false");
            case 'n':
                return literal("null");
            default:
                out.kind = JsonValue::Kind::Number;
                return number(out.number);
        }
    }

    // The cursor is on the '{' that value saw. Every member needs a quoted key, a colon and a
    // value. After a comma another member is required, so {"a": 1,} fails at the '}'.
    bool object(JsonValue& out) {
        out.kind = JsonValue::Kind::Object;
        ++at_;
        if (consume('}')) {
            return true;
        }
        do {
            std::pair<std::string, JsonValue> member;
            skipBlanks();
            if (peek() != '"' || !string(member.first) || !consume(':') || !value(member.second)) {
                return false;
            }
            out.members.push_back(std::move(member));
        } while (consume(','));
        return consume('}');
    }

    // After a comma another value is required: in [1,] the ']' goes to number and fails there.
    bool array(JsonValue& out) {
        out.kind = JsonValue::Kind::Array;
        ++at_;
        if (consume(']')) {
            return true;
        }
        do {
            JsonValue element;
            if (!value(element)) {
                return false;
            }
            out.elements.push_back(std::move(element));
        } while (consume(','));
        return consume(']');
    }

    bool digits() {
        const std::size_t start = at_;
        while (peek() >= '0' && peek() <= '9') {
            ++at_;
        }
        return at_ > start;
    }

    // Follows the JSON number grammar: an optional minus, then a lone 0 or a run of digits, then
    // an optional fraction and exponent that each need at least one digit. So "2." and "-" fail
    // here, while "01" reads only the 0 and leaves the 1 for the caller to refuse. The accepted
    // span goes to std::stod, so "-2.5" gives -2.5.
    bool number(double& out) {
        const std::size_t start = at_;
        if (peek() == '-') {
            ++at_;
        }
        if (peek() == '0') {
            ++at_;
        } else if (!digits()) {
            return false;
        }
        if (peek() == '.') {
            ++at_;
            if (!digits()) {
                return false;
            }
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-') {
                ++at_;
            }
            if (!digits()) {
                return false;
            }
        }
        out = std::stod(std::string(text_.substr(start, at_ - start)));
        return true;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }

    bool unicodeEscape(std::string& out) {
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(peek());
            if (digit < 0) {
                return false;
            }
            code = code * 16 + static_cast<unsigned>(digit);
            ++at_;
        }
        if (code > 0xFF) {
            return false;  // the probe writes single bytes only
        }
        out += static_cast<char>(code);
        return true;
    }

    bool escape(std::string& out) {
        const char c = peek();
        ++at_;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                return unicodeEscape(out);
            default:
                return false;
        }
    }

    // The cursor is on the opening quote. Bytes below 0x20 are refused, bytes from 0x80 up are
    // copied as they are, and text that ends before the closing quote fails. out is appended to,
    // so callers pass an empty string.
    bool string(std::string& out) {
        ++at_;
        while (!atEnd()) {
            const char c = peek();
            ++at_;
            if (c == '"') {
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c == '\\') {
                if (!escape(out)) {
                    return false;
                }
            } else {
                out += c;
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace testing_support
