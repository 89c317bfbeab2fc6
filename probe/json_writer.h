#pragma once
// A small JSON writer: objects, arrays, strings, numbers, booleans and null, written in order.
// Texts are the system's single-byte texts (Windows-1252): every byte from 0x80 is written as
// the escape \u00XX, so the output is plain ASCII and a reader gets the bytes back one for one.

#include <string>
#include <string_view>
#include <vector>

namespace probe {

class JsonWriter {
  public:
    // Indented: one member or element per line. Inline: everything on the current line.
    enum class Layout { Indented, Inline };

    explicit JsonWriter(Layout layout = Layout::Indented) : layout_(layout) {}

    void beginObject(Layout layout = Layout::Indented);
    void endObject();
    void beginArray(Layout layout = Layout::Indented);
    void endArray();

    // The name of the next member of the object being written.
    void key(std::string_view name);

    void string(std::string_view bytes);
    void number(double value);
    void boolean(bool value);
    void null();

    const std::string& text() const { return text_; }

  private:
    struct Scope {
        bool inlineLayout;
        int members;
    };

    void beginValue();
    void beginScope(char opening, Layout layout);
    void endScope(char closing);
    void newLine(std::size_t depth);

    Layout layout_;
    std::string text_;
    std::vector<Scope> scopes_;
    bool afterKey_ = false;
};

// The JSON string literal of a text, quotes included.
std::string jsonString(std::string_view bytes);

}  // namespace probe
