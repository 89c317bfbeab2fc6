#pragma once
// Texts in the plain-text report. Names keep their bytes, so that a support request shows them
// as the manager reports them; only what a terminal cannot show is spelled out.

#include <string>
#include <string_view>

namespace probe {

// Control bytes and DEL as \xNN, a backslash doubled; other bytes, those from 0x80 included (the
// machine's single-byte code page), as they are.
std::string visibleText(std::string_view bytes);

// The visible text between double quotes, an inner double quote as \", so that leading and
// trailing blanks show.
std::string quotedText(std::string_view bytes);

}  // namespace probe
