/*
 * Writes JSON text into one string as the calls come, keeping a stack of open scopes to place
 * commas, line breaks and indentation. Every key and value call first passes through beginValue,
 * which separates it from the member before it; a key sets afterKey_ so that its value follows
 * right after ": ". Inline layout is inherited: once a scope is inline, every scope opened inside
 * it is inline too.
 */
#include "probe/json_writer.h"

#include "probe/number_text.h"

namespace probe {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, unsigned char byte) {
    out += "\\u00";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

}  // namespace

std::string jsonString(std::string_view bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte >= 0x7F) {
                    appendUnicodeEscape(out, byte);
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

void JsonWriter::newLine(std::size_t depth) {
    text_ += '\n';
    text_.append(depth * 2, ' ');
}

// Separates a value from the one before it, on a line of its own in an indented scope.
void JsonWriter::beginValue() {
    // A value after a key follows ": " directly and is not counted again, since the key already
    // counted as the member.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A top-level value needs no separator.
    if (scopes_.empty()) {
        return;
    }
    Scope& scope = scopes_.back();
    if (scope.members > 0) {
        text_ += ',';
    }
    if (!scope.inlineLayout) {
        // The depth is the number of open scopes, so members of a top-level object are indented by
        // two spaces.
        newLine(scopes_.size());
    } else if (scope.members > 0) {
        // Inline members are separated by a comma and a space, as in [1, 2].
        text_ += ' ';
    }
    ++scope.members;
}

void JsonWriter::beginScope(char opening, Layout layout) {
    beginValue();
    // A scope is inline when asked for or when its enclosing scope is, or, at the top, when the
    // writer itself was made inline.
    const bool enclosingInline =
        scopes_.empty() ? layout_ == Layout::Inline : scopes_.back().inlineLayout;
    scopes_.push_back({enclosingInline || layout == Layout::Inline, 0});
    text_ += opening;
}

void JsonWriter::endScope(char closing) {
    const Scope scope = scopes_.back();
    scopes_.pop_back();
    // An empty indented scope closes on its own line as {} or []; otherwise the closing bracket
    // goes on a new line at the enclosing depth.
    if (!scope.inlineLayout && scope.members > 0) {
        newLine(scopes_.size());
    }
    text_ += closing;
}

void JsonWriter::beginObject(Layout layout) {
    beginScope('{', layout);
}
void JsonWriter::endObject() {
    endScope('}');
}
void JsonWriter::beginArray(Layout layout) {
    beginScope('[', layout);
}
void JsonWriter::endArray() {
    endScope(']');
}

void JsonWriter::key(std::string_view name) {
    beginValue();
    text_ += jsonString(name);
    text_ += ": ";
    afterKey_ = true;
}

void JsonWriter::string(std::string_view bytes) {
    beginValue();
    text_ += jsonString(bytes);
}

void JsonWriter::number(double value) {
    beginValue();
    text_ += numberText(value);
}

void JsonWriter::boolean(bool value) {
    beginValue();
    text_ += value ? "true" : "false";
}

void JsonWriter::null() {
    beginValue();
    text_ += "null";
}

}  // namespace probe
